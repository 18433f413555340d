// The frame pass: the screen picture placed by the camera, with rounded corners and motion blur.
#pragma once

#include "model/effects/Matrix4.h"
#include "render/ContentRect.h"
#include "render/FrameUniforms.h"
#include "render/PictureCover.h"

namespace tavix {

// blur and cornerRadius are the final values (already switched off where the settings say so).
FrameUniforms frameUniforms(const Matrix4f& mvp, const Matrix4f& previousMvp, double blur, double cornerRadius,
                            const ContentRect& rect, double outputWidth, double outputHeight);

// The farthest a picture point moved on the output between the previous and the current MVP, in output
// pixels scaled by the blur: the length of the smear the frame pass draws there. Points behind either camera
// do not count (the pass draws them unsmeared). Sampled on a grid over the picture.
double largestSmearPx(const Matrix4f& mvp, const Matrix4f& previousMvp, double blur, double outputWidth,
                      double outputHeight);
// The frame shader takes one sample per pixel of smear, at least one: a smear shorter than a pixel
// everywhere is the still picture. A little under 1 covers what the grid may miss.
inline constexpr double kSubPixelSmearPx = 0.95;
// True when the frame pass takes one sample per pixel (its still build): no blur, a camera that has not
// moved, or one whose smear stays under a pixel everywhere.
bool isStillFrame(const FrameUniforms& uniforms, const Matrix4f& mvp, const Matrix4f& previousMvp, double outputWidth,
                  double outputHeight);

// True when every output pixel centre lies inside the content rectangle: square corners then clip nothing.
bool coversEveryPixelCentre(const ContentRect& rect, double outputWidth, double outputHeight);

// The pixels the content rectangle touches (rounded outwards).
PixelBox contentPixels(const ContentRect& rect, double outputWidth, double outputHeight);

// Limits drawing to the pixels the content rectangle touches (the frame shader discards every other one,
// so the scissor only spares work), until the returned guard is dropped.
class ContentScissor {
public:
    ContentScissor(const ContentRect& rect, double outputWidth, double outputHeight);
    ~ContentScissor();
    ContentScissor(const ContentScissor&) = delete;
    ContentScissor& operator=(const ContentScissor&) = delete;
};

}  // namespace tavix
