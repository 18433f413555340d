// Whether the screen picture is drawn smaller than its source somewhere, so that mip levels are needed to
// avoid shimmering. Pure; any thread.
#pragma once

#include "model/effects/Matrix4.h"

namespace tavix {

// Source pixels per output pixel from which level 0 is never read: 2 (level of detail 1) and a hair for
// the rasteriser's rounding of its derivatives.
inline constexpr double kLevelOneTexelsPerPixel = 2 * 1.001;

// Projects the picture's four corners through the MVP and compares each edge's length on the output
// (W x H pixels) with the source's pixel size. A corner behind the camera counts as minified.
bool isDrawnSmallerThanSource(const Matrix4f& mvp, int sourceWidth, int sourceHeight, double outputWidth,
                              double outputHeight);

// Whether every pixel of the picture drawn through the MVP samples it at a level of detail of 1 or more
// (two source pixels or more per output pixel step, across and down, by the least any GL implementation
// may count), so that its mip level 0 is never read. Decided for a flat placement only, where the scale is
// the same everywhere (no perspective); false for any other, and for a corner behind the camera.
bool neverSamplesLevelZero(const Matrix4f& mvp, int sourceWidth, int sourceHeight, double outputWidth,
                           double outputHeight);

}  // namespace tavix
