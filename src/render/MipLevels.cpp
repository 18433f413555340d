#include "render/MipLevels.h"

#include "platform/media/RgbaPixels.h"

#include <algorithm>

namespace tavix {

void MipLevels::build(const RgbaFrame& picture, const gl::GlTexture& texture, int maxLevel) {
    levels_.resize(static_cast<size_t>(std::max(maxLevel, 0)));
    const uint8_t* above = picture.pixels;
    int aboveWidth = picture.width, aboveHeight = picture.height, aboveStride = picture.strideBytes;
    for (size_t i = 0; i < levels_.size(); ++i) {
        Level& level = levels_[i];
        level.width = texture.levelWidth(static_cast<int>(i) + 1);
        level.height = texture.levelHeight(static_cast<int>(i) + 1);
        level.rgba.resize(static_cast<size_t>(level.width) * static_cast<size_t>(level.height) * 4);
        media::scaleDownBox(above, aboveStride, aboveWidth, aboveHeight, level.rgba.data(), level.width * 4,
                            level.width, level.height);
        above = level.rgba.data();
        aboveWidth = level.width;
        aboveHeight = level.height;
        aboveStride = level.width * 4;
    }
}

void MipLevels::uploadInto(gl::GlTexture& texture) const {
    for (size_t i = 0; i < levels_.size(); ++i)
        texture.uploadLevel(static_cast<int>(i) + 1, levels_[i].rgba.data(), levels_[i].width * 4);
    texture.useLevelsThrough(maxLevel());
}

}  // namespace tavix
