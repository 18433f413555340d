// The centre of a zoomed view kept where the whole view of size s (picture units) stays inside the picture.
#pragma once

#include "model/Geometry.h"
#include "model/effects/Clamp.h"

namespace tavix {

// Per axis to [s/2, 1 - s/2] in single precision. A view wider than the picture (s > 1: a zoom level below 1
// from a hand-edited file, or an overshooting ease pulling back past the full frame) crosses those bounds; it
// stays centred on the picture, as the fill solve keeps an output that sees more than the picture.
inline Float2 clampCenter(Float2 c, double s) {
    auto lo = static_cast<float>(s / 2);
    auto hi = static_cast<float>(1 - s / 2);
    if (lo > hi) return {0.5f, 0.5f};
    return {clampTo(c.x, lo, hi), clampTo(c.y, lo, hi)};
}

}  // namespace tavix
