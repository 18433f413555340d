// The frame pass: the screen picture placed by the camera, with rounded corners and motion blur.
#pragma once

#include "model/effects/Matrix4.h"
#include "render/ContentRect.h"
#include "render/FrameUniforms.h"

namespace tavix {

// blur and cornerRadius are the final values (already switched off where the settings say so).
FrameUniforms frameUniforms(const Matrix4f& mvp, const Matrix4f& previousMvp, double blur, double cornerRadius,
                            const ContentRect& rect, double outputWidth, double outputHeight);

// True when every output pixel centre lies inside the content rectangle: square corners then clip nothing.
bool coversEveryPixelCentre(const ContentRect& rect, double outputWidth, double outputHeight);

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
