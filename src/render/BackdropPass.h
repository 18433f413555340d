// The backdrop pass: the solid or gradient fill behind the framed screen, with its shadow. Where the screen
// picture will paint every pixel over anyway (PictureCover.h) it is left out: a software rasteriser pays
// for every pixel shaded.
#pragma once

#include "model/settings/FrameStyle.h"
#include "render/BackdropUniforms.h"
#include "render/ContentRect.h"
#include "render/PictureCover.h"

#include <functional>

namespace tavix {

BackdropUniforms backdropUniforms(const FrameStyle& frameStyle, const ContentRect& rect, double outputWidth,
                                  double outputHeight);

// Calls draw once for each band of the output around `hole` (above, below, left, right of it) with the
// scissor set to that band, so that together they draw every pixel but the hole's; the scissor is off
// again afterwards.
void drawAroundHole(const PixelBox& hole, int outputWidth, int outputHeight, const std::function<void()>& draw);

}  // namespace tavix
