/*
 * Builds a picture's smaller mip levels on the CPU, each box-filtered from the level above it, and
 * records the picture size they were made for. That recorded size lets callers check whether the
 * levels belong to a picture before uploading them, either as the texture's whole chain or as the
 * only levels it samples.
 */
#include "render/MipLevels.h"

#include "platform/media/RgbaPixels.h"

#include <algorithm>

namespace tavix {

using gl::GlTexture;

void MipLevels::build(const RgbaFrame& picture, int maxLevel) {
    // A negative maxLevel gives no levels; levels_ is sized before the loop, so the Level objects
    // never move while pointers into them are held.
    levels_.resize(static_cast<size_t>(std::max(maxLevel, 0)));
    pictureWidth_ = picture.width;
    pictureHeight_ = picture.height;
    const uint8_t* above = picture.pixels;
    int aboveWidth = picture.width, aboveHeight = picture.height, aboveStride = picture.strideBytes;
    for (size_t i = 0; i < levels_.size(); ++i) {
        Level& level = levels_[i];
        // Slot i holds GL level i + 1, sized by GL's own rule, so the uploads match the texture's
        // levels.
        level.width = GlTexture::levelSize(picture.width, static_cast<int>(i) + 1);
        level.height = GlTexture::levelSize(picture.height, static_cast<int>(i) + 1);
        level.rgba.resize(static_cast<size_t>(level.width) * static_cast<size_t>(level.height) * 4);
        // Each level is scaled from the one just made, not from the picture, which keeps every
        // step a 2 × 2 halving.
        media::scaleDownBox(above, aboveStride, aboveWidth, aboveHeight, level.rgba.data(), level.width * 4,
                            level.width, level.height);
        above = level.rgba.data();
        aboveWidth = level.width;
        aboveHeight = level.height;
        aboveStride = level.width * 4;
    }
}

void MipLevels::buildFullChain(const RgbaFrame& picture) {
    build(picture, GlTexture::fullChainLevels(picture.width, picture.height));
}

// Both the recorded picture size and the level count must match, so levels of another picture are
// refused.
bool MipLevels::isFullChainOf(int width, int height) const {
    return width == pictureWidth_ && height == pictureHeight_ &&
           maxLevel() == GlTexture::fullChainLevels(width, height);
}

void MipLevels::uploadLevels(gl::GlTexture& texture) const {
    // Slot i is uploaded as level i + 1, with rows packed at width × 4 bytes.
    for (size_t i = 0; i < levels_.size(); ++i)
        texture.uploadLevel(static_cast<int>(i) + 1, levels_[i].rgba.data(), levels_[i].width * 4);
}

void MipLevels::uploadInto(gl::GlTexture& texture) const {
    uploadLevels(texture);
    // This samples levels 0 through maxLevel, whereas uploadBelowLevelZeroInto below leaves level
    // 0 unread.
    texture.useLevelsThrough(maxLevel());
}

void MipLevels::uploadBelowLevelZeroInto(gl::GlTexture& texture) const {
    uploadLevels(texture);
    texture.useLevelsBelowZero(maxLevel());
}

}  // namespace tavix
