#include "render/MipLevels.h"

#include "platform/media/RgbaPixels.h"

#include <algorithm>

namespace tavix {
namespace {

// GL's size of level `level` of a texture `size` pixels across: halved per level, rounding down, at least 1.
int levelSize(int size, int level) { return std::max(1, size >> std::clamp(level, 0, 30)); }

// The number of levels below level 0 in a full chain, down to 1 x 1.
int fullChainLevels(int width, int height) {
    int levels = 0;
    while ((std::max(width, height) >> levels) > 1) ++levels;
    return levels;
}

}  // namespace

void MipLevels::build(const RgbaFrame& picture, int maxLevel) {
    levels_.resize(static_cast<size_t>(std::max(maxLevel, 0)));
    pictureWidth_ = picture.width;
    pictureHeight_ = picture.height;
    const uint8_t* above = picture.pixels;
    int aboveWidth = picture.width, aboveHeight = picture.height, aboveStride = picture.strideBytes;
    for (size_t i = 0; i < levels_.size(); ++i) {
        Level& level = levels_[i];
        level.width = levelSize(picture.width, static_cast<int>(i) + 1);
        level.height = levelSize(picture.height, static_cast<int>(i) + 1);
        level.rgba.resize(static_cast<size_t>(level.width) * static_cast<size_t>(level.height) * 4);
        media::scaleDownBox(above, aboveStride, aboveWidth, aboveHeight, level.rgba.data(), level.width * 4,
                            level.width, level.height);
        above = level.rgba.data();
        aboveWidth = level.width;
        aboveHeight = level.height;
        aboveStride = level.width * 4;
    }
}

void MipLevels::buildFullChain(const RgbaFrame& picture) {
    build(picture, fullChainLevels(picture.width, picture.height));
}

bool MipLevels::isFullChainOf(int width, int height) const {
    return width == pictureWidth_ && height == pictureHeight_ && maxLevel() == fullChainLevels(width, height);
}

void MipLevels::uploadLevels(gl::GlTexture& texture) const {
    for (size_t i = 0; i < levels_.size(); ++i)
        texture.uploadLevel(static_cast<int>(i) + 1, levels_[i].rgba.data(), levels_[i].width * 4);
}

void MipLevels::uploadInto(gl::GlTexture& texture) const {
    uploadLevels(texture);
    texture.useLevelsThrough(maxLevel());
}

void MipLevels::uploadBelowLevelZeroInto(gl::GlTexture& texture) const {
    uploadLevels(texture);
    texture.useLevelsBelowZero(maxLevel());
}

}  // namespace tavix
