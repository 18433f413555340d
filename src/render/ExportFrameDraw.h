// How the export draws one output frame, decided here for every frame. Two paths give the same pixels (the
// compositor's tests' tolerance):
// - pictureAsIs: the picture unframed, unmoved and texel on pixel over the whole output (most frames of a
//   recording without the frame style, away from zoom segments) is written straight into the target; only
//   the overlays (ripples, cursor, picture-in-picture) are drawn over it. The rasteriser never shades it.
// - compositor: every other frame goes through the compositor's passes, which stay the reference (with the
//   backdrop kept drawn from the first frame, see BackdropCache).
//
// Thread: the export's, with the compositor's GL context current.
#pragma once

#include "platform/gl/GlFramebuffer.h"
#include "render/ContentRect.h"
#include "render/PreviewRenderer.h"

#include <functional>

namespace tavix {

enum class FramePath { pictureAsIs, compositor };

struct FramePathChoice {
    FramePath path = FramePath::compositor;
    const char* why = "";  // for the log
};

// The path for a frame of `picture` into an output of the target's size.
FramePathChoice chooseFramePath(const PreviewRenderer& renderer, const CameraPose& pose, const CameraPose& previous,
                                const ContentRect& rect, int pictureWidth, int pictureHeight, int outputWidth,
                                int outputHeight);

// Draws the frame at time t into `target` (left bound) by the chosen path. `pictureTexture` gives the picture
// as a texture, uploaded when the compositor needs it (nullptr when the upload failed: then nothing is drawn
// and false is returned).
bool drawExportFrame(PreviewRenderer& renderer, gl::GlFramebuffer& target, const FramePathChoice& choice,
                     const RgbaFrame& picture, const std::function<gl::GlTexture*()>& pictureTexture,
                     const CameraPose& pose, const CameraPose& previous, double t, const ContentRect& rect);

}  // namespace tavix
