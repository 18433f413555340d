/*
 * Owns one GL 2D RGBA8 texture and mirrors its sampling state in fields. mipMaxLevel_ and
 * baseLevel_ follow GL's max and base level, so upload can return to sampling level 0 alone, and
 * allocatedMaxLevel_ records which smaller levels already have storage. Each public method that
 * changes GL state binds the texture first, and setBaseLevel relies on that binding.
 */
#include "platform/gl/GlTexture.h"

#include <algorithm>

namespace tavix::gl {

std::expected<GlTexture, GlError> GlTexture::create(int width, int height) {
    if (width <= 0 || height <= 0) return std::unexpected(GlError{"texture size must be positive"});
    GLuint id = 0;
    glGenTextures(1, &id);
    TextureHandle texture(id);
    if (!texture) return std::unexpected(GlError{"glGenTextures failed: " + errorName(glGetError())});
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (GLenum error = glGetError(); error != GL_NO_ERROR)
        return std::unexpected(GlError{"texture allocation failed: " + errorName(error)});
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GlTexture result(std::move(texture), width, height);
    // GL's default max level and min filter expect a full mip chain; max level 0 with a linear
    // filter lets level 0 alone be sampled.
    result.useLevelZeroOnly();
    return result;
}

void GlTexture::setBaseLevel(int level) {
    if (baseLevel_ == level) return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, level);
    baseLevel_ = level;
}

void GlTexture::useLevelZeroOnly() {
    glBindTexture(GL_TEXTURE_2D, texture_.id());
    setBaseLevel(0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    mipMaxLevel_ = 0;
}

void GlTexture::upload(const uint8_t* rgba, int strideBytes) {
    glBindTexture(GL_TEXTURE_2D, texture_.id());
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);  // read from client memory even inside a host's context
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Row length is counted in pixels of 4 bytes, so a 1280-byte stride gives 320. The reset below
    // keeps later unpacks in this context reading tight rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, strideBytes / 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Levels built from the old level 0 no longer match it. Their storage stays, so
    // allocatedMaxLevel_ is kept.
    if (mipMaxLevel_ > 0) useLevelZeroOnly();
}

// Counts halvings of the longer side down to 1: for 300 x 200 it goes 300, 150, 75, 37, 18, 9, 4,
// 2, 1, which is 8 levels; 1 x 1 gives 0.
int GlTexture::fullChainLevels(int width, int height) {
    int levels = 0;
    while ((std::max(width, height) >> levels) > 1) ++levels;
    return levels;
}

// The clamp keeps the shift below the width of int. At level 3, 300 becomes 37; at level 9 the
// shift gives 0, which is raised to 1.
int GlTexture::levelSize(int size, int level) { return std::max(1, size >> std::clamp(level, 0, 30)); }

void GlTexture::uploadLevel(int level, const uint8_t* rgba, int strideBytes) {
    if (level < 1) return;
    glBindTexture(GL_TEXTURE_2D, texture_.id());
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, strideBytes / 4);
    const int width = levelWidth(level);
    const int height = levelHeight(level);
    // The first write to a level defines its storage; later writes only replace its pixels.
    if (level > allocatedMaxLevel_) {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        allocatedMaxLevel_ = level;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GlTexture::useLevelsThrough(int maxLevel) {
    if (maxLevel < 1) return useLevelZeroOnly();
    glBindTexture(GL_TEXTURE_2D, texture_.id());
    setBaseLevel(0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, maxLevel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    mipMaxLevel_ = maxLevel;
}

void GlTexture::useLevelsBelowZero(int maxLevel) {
    if (maxLevel < 1) return;
    glBindTexture(GL_TEXTURE_2D, texture_.id());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, maxLevel);
    setBaseLevel(1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    mipMaxLevel_ = maxLevel;
}

// The upper bound is at least 1 so the clamp range stays valid for a 1 x 1 texture; for 300 x 200,
// kAllLevels becomes 8.
void GlTexture::generateMipmaps(int maxLevel) {
    // Levels past the 1x1 one do not exist.
    maxLevel = std::clamp(maxLevel, 1, std::max(fullChainLevels(), 1));
    glBindTexture(GL_TEXTURE_2D, texture_.id());
    setBaseLevel(0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, maxLevel);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    mipMaxLevel_ = maxLevel;
    allocatedMaxLevel_ = std::max(allocatedMaxLevel_, maxLevel);
}

void GlTexture::bind(GLuint unit) const {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture_.id());
}

}  // namespace tavix::gl
