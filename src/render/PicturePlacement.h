// The screen picture placed on the output without the GPU: for frames where the frame pass draws it as a
// plain 2D placement (flat camera, no turn, no motion blur this frame), the decoded YUV 4:2:0 picture is
// resampled straight into the YUV 4:2:0 output, giving what the frame pass would have drawn and the export's
// RGB-to-YUV conversion made of it (within the compositor tests' tolerance): the same texel positions,
// bilinear or trilinear filter with the sampler's 8-bit weights and level of detail, mip levels halving the
// picture with a 2x2 box, the rounded content rectangle's coverage blended over the backdrop, and the
// colours the picture takes through clipped RGB (see PictureGamut).
//
// Thread: picturePlacement on the compositor's thread (it reads the renderer's settings); placePicture on any
// thread, one call at a time per thread (it keeps the tap tables of the last placement and the picture's mip
// levels of its own, per thread), its bands of rows spread over the workers given to it.
// Units: output and picture pixels, origin top-left.
#pragma once

#include "model/effects/CameraPose.h"
#include "platform/media/I420Image.h"
#include "render/ContentRect.h"

#include <optional>

namespace tavix {

class PlacementWorkers;
class PreviewRenderer;

struct PicturePlacement {
    int pictureWidth = 0;
    int pictureHeight = 0;
    int outputWidth = 0;
    int outputHeight = 0;
    // Picture coordinate p (pixels, 0 at its left or top edge) lands on output coordinate origin + p * scale.
    double originX = 0;
    double originY = 0;
    double scaleX = 1;  // output pixels per picture pixel
    double scaleY = 1;
    // The mip level sampled (0: the picture), and the 8-bit weight of the next smaller one (trilinear).
    int level = 0;
    int nextLevelWeight = 0;
    // The picture quad's edges on the output (pixel centres from left/top inclusive to right/bottom exclusive
    // are drawn), as the rasteriser snaps them.
    double quadLeft = 0;
    double quadTop = 0;
    double quadRight = 0;
    double quadBottom = 0;
    // The content rectangle the frame pass clips to, and its corner radius (output pixels, as it computes them).
    float rectLeft = 0;
    float rectTop = 0;
    float rectWidth = 0;
    float rectHeight = 0;
    float cornerRadius = 0;

    bool operator==(const PicturePlacement&) const = default;
};

// The placement of the frame pass at this pose, or nullopt when the frame is not a plain 2D placement (3D
// lens, any turn or perspective, motion blur at this frame, no solvable camera, a level of detail whose mip
// levels are not halvings of even sizes): then the compositor draws it.
std::optional<PicturePlacement> picturePlacement(const PreviewRenderer& renderer, const CameraPose& pose,
                                                 const CameraPose& previous, const ContentRect& rect, int pictureWidth,
                                                 int pictureHeight, int outputWidth, int outputHeight);

// Draws the picture into `output` as the frame pass would: clipped to the content rectangle, its rounded
// corners blended over what `output` already holds (the backdrop, or black for the plain look). The picture
// and output sizes must be the placement's. Only the part of the picture the drawn pixels read is looked at.
// With `workers`, the work is spread over them and the calling thread (the same bytes as without).
void placePicture(const media::I420Image& picture, const PicturePlacement& placement, media::I420Image& output,
                  PlacementWorkers* workers = nullptr);

}  // namespace tavix
