// Argument block of the frame pass (GLSL block "FrameUniforms", std140, binding 0 of both stages).
// Matrices are 16 floats in column-major order.
#pragma once

#include <cstddef>

namespace tavix {

struct FrameUniforms {
    float mvp[16];          // current pose
    float previousMvp[16];  // previous pose, or the current MVP when that cannot be made
    float blur;             // pose motionBlur x motionBlurStrength when motion blur is on, else 0
    float cornerRadius;     // frameStyle.cornerRadius when the frame style is on, else 0
    float outputAspect;     // output width / max(output height, 1)
    float rectOriginX;      // content rectangle, output UV
    float rectOriginY;
    float rectWidth;
    float rectHeight;
    float outputWidth;   // pixels
    float outputHeight;  // pixels
    float zero[3];
};

static_assert(sizeof(FrameUniforms) == 176);
static_assert(offsetof(FrameUniforms, previousMvp) == 64);
static_assert(offsetof(FrameUniforms, blur) == 128);
static_assert(offsetof(FrameUniforms, cornerRadius) == 132);
static_assert(offsetof(FrameUniforms, outputAspect) == 136);
static_assert(offsetof(FrameUniforms, rectOriginX) == 140);
static_assert(offsetof(FrameUniforms, rectOriginY) == 144);
static_assert(offsetof(FrameUniforms, rectWidth) == 148);
static_assert(offsetof(FrameUniforms, rectHeight) == 152);
static_assert(offsetof(FrameUniforms, outputWidth) == 156);
static_assert(offsetof(FrameUniforms, outputHeight) == 160);
static_assert(offsetof(FrameUniforms, zero) == 164);

}  // namespace tavix
