// The one clamp of the effect engine: the lower bound first, then the upper one. Unlike std::clamp it is
// defined for any bounds (the upper bound wins when they cross).
#pragma once

#include <algorithm>

namespace tavix {

template <class T>
constexpr T clampTo(T value, T lo, T hi) {
    return std::min(std::max(value, lo), hi);
}

}  // namespace tavix
