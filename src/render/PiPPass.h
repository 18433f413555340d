// The picture-in-picture pass's block: where the camera picture sits on the output and how it is cut.
// The circle is as wide as it is high; the rounded rectangle shows the camera picture uncropped.
// Pure; any thread.
#pragma once

#include "model/settings/PiPSettings.h"
#include "render/PiPUniforms.h"

namespace tavix {

PiPUniforms pipUniforms(const PiPSettings& pip, double outputWidth, double outputHeight, int cameraWidth,
                        int cameraHeight);

// The mip levels (1..n) that sampling the camera picture through these uniforms can reach: the levels
// around its one drawing scale, plus one to spare.
int pipMipLevels(const PiPUniforms& uniforms, int cameraWidth, int cameraHeight, double outputHeight);

// Whether sampling the camera picture through these uniforms never reads its mip level 0: the shape shows
// it at one scale, two camera pixels or more per output pixel (see kLevelOneTexelsPerPixel).
bool pipNeverSamplesLevelZero(const PiPUniforms& uniforms, int cameraWidth, int cameraHeight, double outputHeight);

// The mip levels the camera picture needs where these uniforms draw it: none when it is drawn at half its
// height or more (nothing to shimmer), else pipMipLevels.
int pipLevelsNeeded(const PiPUniforms& uniforms, int cameraWidth, int cameraHeight, double outputHeight);

}  // namespace tavix
