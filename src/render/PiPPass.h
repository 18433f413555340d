// The picture-in-picture pass's block: where the camera picture sits on the output and how it is cut.
// The circle is as wide as it is high; the rounded rectangle shows the camera picture uncropped.
// Pure; any thread.
#pragma once

#include "model/settings/PiPSettings.h"
#include "render/PiPUniforms.h"

namespace tavix {

PiPUniforms pipUniforms(const PiPSettings& pip, double outputWidth, double outputHeight, int cameraWidth,
                        int cameraHeight);

}  // namespace tavix
