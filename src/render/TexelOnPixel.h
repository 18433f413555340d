// Whether a picture is drawn exactly onto the whole output: the same size, its corners on the output's
// corners, so every output pixel centre samples one texel centre and filtering changes nothing.
#pragma once

#include "model/effects/Matrix4.h"

namespace tavix {

// How far (output pixels) a projected corner may sit from the output's corner and still count as on it:
// far below the 1/256 of a texel that an 8-bit filter weight can tell.
inline constexpr double kTexelOnPixelTolerancePx = 0.001;

// `mvp` places the picture quad as the frame pass draws it (model position (u - 0.5, 0.5 - v, 0, 1)).
bool isDrawnTexelOnPixel(const Matrix4f& mvp, int sourceWidth, int sourceHeight, double outputWidth,
                         double outputHeight);

}  // namespace tavix
