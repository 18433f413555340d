// Argument block of the picture-in-picture pass (GLSL block "PiPUniforms", std140, binding 0 of both
// stages). Output UV: 0..1 across the output, origin top-left.
#pragma once

#include <cstddef>

namespace tavix {

struct PiPUniforms {
    float center[2];      // pip.center
    float halfExtent[2];  // half width (fraction of the output width), half height (of the output height)
    float cornerRadius;   // 0.5 for the circle, pip.cornerRadius for the rounded rectangle
    float border;         // pip.border
    float shadow;         // pip.shadow
    float outputAspect;   // output width / max(output height, 1)
    float mirrored;       // 1 when the picture is flipped horizontally, else 0
    float cameraAspect;   // camera picture width / height (16/9 for a picture less than a pixel high)
    float zero[2] = {0, 0};
};

static_assert(sizeof(PiPUniforms) == 48);
static_assert(offsetof(PiPUniforms, halfExtent) == 8);
static_assert(offsetof(PiPUniforms, cornerRadius) == 16);
static_assert(offsetof(PiPUniforms, border) == 20);
static_assert(offsetof(PiPUniforms, shadow) == 24);
static_assert(offsetof(PiPUniforms, outputAspect) == 28);
static_assert(offsetof(PiPUniforms, mirrored) == 32);
static_assert(offsetof(PiPUniforms, cameraAspect) == 36);
static_assert(offsetof(PiPUniforms, zero) == 40);

}  // namespace tavix
