// The smaller mip levels of a picture, made on the CPU: level k halves level k - 1 with a 2x2 box filter,
// at the sizes GL gives its levels. Uploading them spares the GL queue glGenerateMipmap, which Mesa's
// software rasteriser runs as one pass per level, each waiting for all drawing queued before it.
// Thread: any; uploadInto with the texture's GL context current. Owns: the level pixels (reused).
#pragma once

#include "platform/gl/GlTexture.h"
#include "render/VideoFrameSource.h"

#include <cstdint>
#include <vector>

namespace tavix {

class MipLevels {
public:
    // Levels 1..maxLevel of `picture`, which `texture` holds as level 0 (the sizes come from it).
    void build(const RgbaFrame& picture, const gl::GlTexture& texture, int maxLevel);
    // Uploads the built levels and samples the texture through them.
    void uploadInto(gl::GlTexture& texture) const;
    int maxLevel() const { return static_cast<int>(levels_.size()); }

private:
    struct Level {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;  // rows width * 4 bytes apart
    };
    std::vector<Level> levels_;
};

}  // namespace tavix
