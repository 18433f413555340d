// The smaller mip levels of a picture, made on the CPU: level k halves level k - 1 with a 2x2 box filter,
// at the sizes GL gives its levels. Uploading them spares the GL queue glGenerateMipmap, which Mesa's
// software rasteriser runs as one pass per level, each waiting for all drawing queued before it.
// Thread: any (the player builds them on its decoding thread, beside the picture); uploadInto with the
// texture's GL context current. Owns: the level pixels (reused).
#pragma once

#include "platform/gl/GlTexture.h"
#include "render/VideoFrameSource.h"

#include <cstdint>
#include <vector>

namespace tavix {

class MipLevels {
public:
    // Levels 1..maxLevel of `picture`, at the sizes GL gives the levels of a texture of its size.
    void build(const RgbaFrame& picture, int maxLevel);
    // Every level below the picture, down to 1 x 1 (GL's full chain).
    void buildFullChain(const RgbaFrame& picture);
    // Uploads the built levels and samples the texture through them.
    void uploadInto(gl::GlTexture& texture) const;
    // Uploads the built levels and samples the texture through them alone, never its level 0 (which need
    // not hold the picture then): see GlTexture::useLevelsBelowZero.
    void uploadBelowLevelZeroInto(gl::GlTexture& texture) const;
    int maxLevel() const { return static_cast<int>(levels_.size()); }
    // Whether these are all the levels below a picture of this size, down to 1 x 1.
    bool isFullChainOf(int width, int height) const;
    // Whether these are levels 1.. (one or more) of a picture of this size.
    bool isChainOf(int width, int height) const {
        return width == pictureWidth_ && height == pictureHeight_ && maxLevel() > 0;
    }

private:
    void uploadLevels(gl::GlTexture& texture) const;

    struct Level {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;  // rows width * 4 bytes apart
    };
    std::vector<Level> levels_;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
};

}  // namespace tavix
