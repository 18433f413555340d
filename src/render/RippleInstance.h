// The per-ripple record of the ripple pass, 64 bytes each, read by the shader as one element of the
// std140 array "RippleInstances" (at most kMaxRipples per frame). Output UV: origin top-left.
#pragma once

#include <cstddef>

namespace tavix {

struct RippleInstance {
    float center[2];          // click position in output UV
    float alignment[2] = {};  // not read
    float color[4];           // ripple colour; alpha is the ripple opacity
    float progress;           // age of the click / ripple window, 0..1
    float maxRadius;          // size x content rectangle height x pose framing (fraction of the output height)
    float style;              // RippleStyle raw value: ripple 0, ring 1, dot 2
    float stroke;             // 1 for an outline, else 0
    float aspect[2];          // (1, output width / max(output height, 1))
    float pad[2] = {};
};

static_assert(sizeof(RippleInstance) == 64);
static_assert(offsetof(RippleInstance, color) == 16);
static_assert(offsetof(RippleInstance, progress) == 32);
static_assert(offsetof(RippleInstance, maxRadius) == 36);
static_assert(offsetof(RippleInstance, style) == 40);
static_assert(offsetof(RippleInstance, stroke) == 44);
static_assert(offsetof(RippleInstance, aspect) == 48);
static_assert(offsetof(RippleInstance, pad) == 56);

// Ripples drawn in one frame: one instanced draw whose records fit one small uniform block.
inline constexpr int kMaxRipples = 24;

}  // namespace tavix
