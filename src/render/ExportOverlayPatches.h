// The overlays (click ripples, cursor, picture-in-picture) of a frame whose picture is already in YUV planes
// (the decoded picture as it is, or one placed over the backdrop), drawn through GL only inside small
// patches around them: per patch the planes are turned to RGBA with the reader's conversion and uploaded
// into the target (side by side with the patches of other frames, see PatchShelves), the overlays are drawn
// there, moved and scissored to the patch, and the patches are read back and converted into the planes,
// where the overlays changed them (in whole 2x2 blocks). Other pixels keep their samples exactly; a frame
// without overlays touches no GL at all, nor does one whose patches hold the same overlays over the same
// samples as the frame before.
//
// Thread: the export's, with the compositor's GL context current. Owns: its conversion buffers.
#pragma once

#include "platform/gl/GlFramebuffer.h"
#include "platform/media/I420Image.h"
#include "platform/media/YuvToRgba.h"
#include "render/PatchShelves.h"
#include "render/PictureCover.h"
#include "render/PreviewRenderer.h"

#include <cstdint>
#include <vector>

namespace tavix {

// The patches for overlay bounds on a width x height output (both even): each box clipped to the output and
// widened to even coordinates (whole chroma samples), overlapping ones merged; empty boxes left out.
std::vector<PixelBox> overlayPatches(const std::vector<PixelBox>& bounds, int width, int height);

// A frame whose overlays are to be drawn: its planes (the output's size), and its pose and time.
struct OverlayFrame {
    media::I420Image* planes;
    CameraPose pose;
    double t = 0;
};

class OverlayPatchDrawer {
public:
    // Frames whose patches are drawn together at most (each may show its own camera picture).
    static constexpr size_t kFramesTogether = PreviewRenderer::kCameraPicturesKept;

    // Draws the overlays of each frame over its planes, the frames in their order (a frame's patches may be
    // the one's before), using `target` of the output's size (its content is replaced). The patches of
    // up to kFramesTogether frames are drawn side by side in the target and read back together: one wait
    // for the rasteriser instead of one per frame. False, with every frame's planes as they were, when a
    // frame's size is not the target's.
    bool draw(PreviewRenderer& renderer, gl::GlFramebuffer& target, const std::vector<OverlayFrame>& frames,
              const ContentRect& rect);
    // The same for one frame.
    bool draw(PreviewRenderer& renderer, gl::GlFramebuffer& target, media::I420Image& planes, const CameraPose& pose,
              const ContentRect& rect, double t);

private:
    // A patch of a frame: where, what the overlays in it look like, and its samples before and after them.
    struct Patch {
        PixelBox box;
        std::vector<uint8_t> key;
        std::vector<uint8_t> before;
        std::vector<uint8_t> after;
        int sameAs = -1;    // the frame before has a patch that comes out the same: its index
        PixelBox slot;      // where it is drawn in the target, when it is
        size_t upload = 0;  // then its pixels as uploaded: uploads_[upload]
    };
    struct FramePatches {
        const OverlayFrame* frame;
        std::vector<Patch> patches;
    };

    // The patches of a frame with their keys and samples (may upload the camera's picture of the frame).
    std::vector<Patch> patchesOf(PreviewRenderer& renderer, const OverlayFrame& frame, const ContentRect& rect,
                                 int width, int height);
    // Draws the overlays of frames [from, to) in their slots, then writes every patch of them into its planes.
    void drawAndWrite(PreviewRenderer& renderer, gl::GlFramebuffer& target, std::vector<FramePatches>& frames,
                      size_t from, size_t to, const ContentRect& rect);
    // Writes into the planes the 2x2 blocks of the patch the overlays changed (drawn_ against its upload, both
    // bottom row first); the others keep their samples exactly, free of a round trip through RGBA.
    void keepDrawnBlocks(const Patch& patch, media::I420Image& planes);

    media::YuvToRgba toRgba_;
    std::vector<Patch> last_;  // the last frame's patches: a resting cursor or a camera picture shown again
                               // over unchanged samples is written again without GL
    std::vector<std::vector<uint8_t>> uploads_;  // the patches drawn together as uploaded, bottom row first
    std::vector<uint8_t> drawn_;                 // one patch as read back, bottom row first
    media::I420Image converted_;                 // drawn_ converted
};

}  // namespace tavix
