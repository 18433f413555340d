// Argument block of the backdrop pass (GLSL block "BackdropUniforms", std140, binding 0 of both stages).
// Output UV: 0..1 across the output, origin top-left.
#pragma once

#include <cstddef>

namespace tavix {

struct BackdropUniforms {
    float colorA[4];      // frameStyle.colorA
    float colorB[4];      // frameStyle.colorB
    float rectOrigin[2];  // content rectangle origin, output UV
    float rectSize[2];    // content rectangle size, output UV
    float cornerRadius;   // frameStyle.cornerRadius
    float shadow;         // frameStyle.shadow
    float outputAspect;   // output width / max(output height, 1)
    float gradient;       // 1 when the background is a gradient, else 0
};

static_assert(sizeof(BackdropUniforms) == 64);
static_assert(offsetof(BackdropUniforms, colorB) == 16);
static_assert(offsetof(BackdropUniforms, rectOrigin) == 32);
static_assert(offsetof(BackdropUniforms, rectSize) == 40);
static_assert(offsetof(BackdropUniforms, cornerRadius) == 48);
static_assert(offsetof(BackdropUniforms, shadow) == 52);
static_assert(offsetof(BackdropUniforms, outputAspect) == 56);
static_assert(offsetof(BackdropUniforms, gradient) == 60);

}  // namespace tavix
