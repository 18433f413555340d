// The mip levels of a decoded YUV 4:2:0 picture as the frame pass samples them, built over the part of the
// picture a placement reads: level 0 is the picture as it comes back through clipped RGB (see PictureGamut),
// each level below the 2x2 box of the one above.
// Level 0 is the decoded planes themselves (chroma halved) unless a 2x2 block of the region clips in RGB: then
// it is full-size planes, the decoded samples repeated over their blocks and, at the pixels that clip, the
// values those take through RGB. Level 1's chroma is then the box of those, otherwise the decoded chroma itself.
// Thread: build from one thread at a time, its bands spread over the given workers.
// Owns: the planes it builds (kept from build to build, so that a placement's picture needs no allocation), and
// a copy of the samples they were built of: the next build makes again only the bands whose samples changed.
#pragma once

#include "platform/media/I420Image.h"
#include "render/PictureGamut.h"
#include "render/PictureSampling.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tavix {

class PlacementWorkers;

struct LevelPlanes {
    Plane y, u, v;
    bool halvedChroma = false;  // u and v hold one sample per 2x2 block of y
};

// Level-0 pixels left..right-1 x top..bottom-1.
struct PictureRegion {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const PictureRegion&) const = default;
};

// A 2x2 block of the picture some of whose pixels clip in RGB, and the lumas its chroma sample keeps.
struct ClippingBlock {
    uint16_t x = 0;  // in blocks
    uint16_t y = 0;
    PictureGamut::LumaRange kept;
};

class PictureLevels {
public:
    // Levels 0..deepest of `picture` over `region` (inside the picture, its edges multiples of 2^deepest and of
    // 2). Only the samples inside the region (at level k, its edges divided by 2^k) are valid afterwards.
    void build(const media::I420Image& picture, const PictureRegion& region, int deepest, PlacementWorkers* workers);

    const LevelPlanes& level(int k) const { return levels_[static_cast<size_t>(k)]; }
    // True when the last build found a 2x2 block that clips in RGB.
    bool clips() const { return clips_; }

private:
    std::vector<LevelPlanes> levels_;
    bool clips_ = false;
    std::array<std::vector<uint8_t>, 3> clippedLevelZero_;             // full-size Y, U, V
    std::vector<std::array<std::vector<uint8_t>, 3>> belowLevelZero_;  // levels 1..: Y, U, V
    std::vector<std::vector<ClippingBlock>> bandClips_;                // per band: blocks that clip
    std::vector<char> bandChanged_;                                    // per band: its levels are to be made

    // What the levels were last built of: the region's samples, the region and the deepest level.
    media::I420Image kept_;
    bool built_ = false;
    PictureRegion builtRegion_;
    int builtDeepest_ = 0;
};

}  // namespace tavix
