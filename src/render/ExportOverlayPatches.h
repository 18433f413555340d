// The overlays (click ripples, cursor, picture-in-picture) of a frame whose picture is already in YUV planes
// (the decoded picture as it is, or one placed over the backdrop), drawn through GL only inside small
// patches around them: per patch the planes are turned to RGBA with the reader's conversion and uploaded
// into the target at that place, the overlays are drawn scissored to the patches, and the patches are read
// back and converted into the planes, where the overlays changed them (in whole 2x2 blocks). Other pixels keep
// their samples exactly; a frame without overlays touches no GL at all, nor does one whose patches hold the
// same overlays over the same samples as the frame before.
//
// Thread: the export's, with the compositor's GL context current. Owns: its conversion buffers.
#pragma once

#include "platform/gl/GlFramebuffer.h"
#include "platform/media/I420Image.h"
#include "platform/media/YuvToRgba.h"
#include "render/PictureCover.h"
#include "render/PreviewRenderer.h"

#include <cstdint>
#include <vector>

namespace tavix {

// The patches for overlay bounds on a width x height output (both even): each box clipped to the output and
// widened to even coordinates (whole chroma samples), overlapping ones merged; empty boxes left out.
std::vector<PixelBox> overlayPatches(const std::vector<PixelBox>& bounds, int width, int height);

class OverlayPatchDrawer {
public:
    // Draws the overlays at time t over `planes` (the target's size) using `target` (its content is
    // replaced inside the patches). False, with the planes as they were, when their size is not the target's.
    bool draw(PreviewRenderer& renderer, gl::GlFramebuffer& target, media::I420Image& planes, const CameraPose& pose,
              const ContentRect& rect, double t);

private:
    // A patch of a frame: where, what the overlays in it look like, and its samples before and after them.
    struct Patch {
        PixelBox box;
        std::vector<uint8_t> key;
        std::vector<uint8_t> before;
        std::vector<uint8_t> after;
    };

    // Draws the overlays inside the patches through `target` and writes them into the planes.
    void drawPatches(PreviewRenderer& renderer, gl::GlFramebuffer& target, media::I420Image& planes,
                     const std::vector<PixelBox>& patches, const CameraPose& pose, const ContentRect& rect, double t);
    // Writes into the planes the 2x2 blocks of the patch the overlays changed (drawn_ against `uploaded`, both
    // bottom row first); the others keep their samples exactly, free of a round trip through RGBA.
    void keepDrawnBlocks(const std::vector<uint8_t>& uploaded, const PixelBox& patch, media::I420Image& planes);

    media::YuvToRgba toRgba_;
    std::vector<Patch> last_;  // the last frame's patches: a resting cursor or a camera picture shown again
                               // over unchanged samples is written again without GL
    std::vector<std::vector<uint8_t>> uploaded_;  // per patch as uploaded, bottom row first
    std::vector<uint8_t> drawn_;                  // one patch as read back, bottom row first
    media::I420Image converted_;                  // drawn_ converted
};

}  // namespace tavix
