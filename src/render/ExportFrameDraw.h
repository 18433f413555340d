// How the export draws one output frame, decided here for every frame. The paths give the same pixels (the
// compositor's tests' tolerance):
// - planes: the picture as it is (as for pictureAsIs) when the source frame carries its decoded YUV planes at
//   the output size: the output is those planes, with the overlays drawn through GL only in small patches
//   around them (OverlayPatchDrawer). Nothing goes through RGBA but the patches.
// - placed: any other plain 2D placement of the picture (zoomed, panned, framed, rounded corners) when the
//   source frame carries its decoded planes: they are resampled on the CPU (placePicture) over what lies
//   beneath the picture kept as planes (ExportBackdropPlanes); the overlays are drawn in patches as for planes.
// - pictureAsIs: the picture unframed, unmoved and texel on pixel over the whole output (most frames of a
//   recording without the frame style, away from zoom segments) is written straight into the target; only
//   the overlays (ripples, cursor, picture-in-picture) are drawn over it. The rasteriser never shades it.
// - compositor: every other frame goes through the compositor's passes, which stay the reference (with the
//   backdrop kept drawn from the first frame, see BackdropCache).
//
// Thread: the export's, with the compositor's GL context current.
#pragma once

#include "platform/gl/GlFramebuffer.h"
#include "platform/media/I420Image.h"
#include "render/ContentRect.h"
#include "render/PicturePlacement.h"
#include "render/PreviewRenderer.h"

#include <functional>
#include <optional>

namespace tavix {

enum class FramePath { planes, placed, pictureAsIs, compositor };

struct FramePathChoice {
    FramePath path = FramePath::compositor;
    const char* why = "";                       // for the log
    std::optional<PicturePlacement> placement;  // for placed
};

// The path for a frame of `picture` into an output of the target's size; `hasPlanes`: the source frame
// carries its decoded planes (BT.709 limited range, the picture's size).
FramePathChoice chooseFramePath(const PreviewRenderer& renderer, const CameraPose& pose, const CameraPose& previous,
                                const ContentRect& rect, int pictureWidth, int pictureHeight, int outputWidth,
                                int outputHeight, bool hasPlanes = false);

// Draws the frame at time t into `target` (left bound) by the chosen path. `pictureTexture` gives the picture
// as a texture, uploaded when the compositor needs it (nullptr when the upload failed: then nothing is drawn
// and false is returned).
bool drawExportFrame(PreviewRenderer& renderer, gl::GlFramebuffer& target, const FramePathChoice& choice,
                     const RgbaFrame& picture, const std::function<gl::GlTexture*()>& pictureTexture,
                     const CameraPose& pose, const CameraPose& previous, double t, const ContentRect& rect);

// Fills `output` with what a frame of the planes paths holds before its overlays: the decoded picture itself
// (planes), or `beneath` (ExportBackdropPlanes) with the picture placed over it (placed). The overlays are
// drawn over it afterwards (OverlayPatchDrawer). Any thread: it touches nothing but its arguments.
void fillExportPlanes(const FramePathChoice& choice, const media::I420Image& picture, const media::I420Image& beneath,
                      media::I420Image& output);

}  // namespace tavix
