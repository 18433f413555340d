// The centre of a zoomed view kept where the whole view of size s (picture units) stays inside the picture.
#pragma once

#include "model/Geometry.h"
#include "model/effects/Clamp.h"

namespace tavix {

// Per axis to [s/2, 1 - s/2] in single precision; a view wider than the picture (s > 1) gets the upper bound.
inline Float2 clampCenter(Float2 c, double s) {
    auto lo = static_cast<float>(s / 2);
    auto hi = static_cast<float>(1 - s / 2);
    return {clampTo(c.x, lo, hi), clampTo(c.y, lo, hi)};
}

}  // namespace tavix
