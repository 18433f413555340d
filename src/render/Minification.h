// Whether the screen picture is drawn smaller than its source somewhere, so that mip levels are needed to
// avoid shimmering. Pure; any thread.
#pragma once

#include "model/effects/Matrix4.h"

namespace tavix {

// Projects the picture's four corners through the MVP and compares each edge's length on the output
// (W x H pixels) with the source's pixel size. A corner behind the camera counts as minified.
bool isDrawnSmallerThanSource(const Matrix4f& mvp, int sourceWidth, int sourceHeight, double outputWidth,
                              double outputHeight);

}  // namespace tavix
