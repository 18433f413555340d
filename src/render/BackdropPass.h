// The backdrop pass: the solid or gradient fill behind the framed screen, with its shadow. Where the screen
// picture will paint every pixel over anyway (PictureCover.h) it is left out: a software rasteriser pays
// for every pixel shaded.
#pragma once

#include "model/settings/FrameStyle.h"
#include "render/BackdropUniforms.h"
#include "render/ContentRect.h"

namespace tavix {

BackdropUniforms backdropUniforms(const FrameStyle& frameStyle, const ContentRect& rect, double outputWidth,
                                  double outputHeight);

}  // namespace tavix
