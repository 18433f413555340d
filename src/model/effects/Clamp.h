// The one clamp of the effect engine. Unlike std::clamp it is defined for inverted bounds: a zoom level
// below 1 (possible in a hand-edited edit.json) makes the view wider than the picture, so the bounds
// [s/2, 1 - s/2] of its centre cross. The lower bound is applied first and the upper bound wins.
#pragma once

#include <algorithm>

namespace tavix {

template <class T>
constexpr T clampTo(T value, T lo, T hi) {
    return std::min(std::max(value, lo), hi);
}

}  // namespace tavix
