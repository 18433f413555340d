// A 2D RGBA 8-bit texture whose texture row 0 (t = 0) is the top row of the picture, so that texture
// coordinates share the output's top-left origin and nothing is flipped on the way in.
// Mip levels exist only after generateMipmaps() or uploadLevel() + useLevelsThrough() (or
// useLevelsBelowZero()); a new upload drops them again, so stale levels are never sampled. Sampling is
// linear, edges clamp.
// Thread: used with its context current on the calling thread.
#pragma once

#include "platform/gl/GlError.h"
#include "platform/gl/GlHandle.h"

#include <cstdint>
#include <expected>

namespace tavix::gl {

class GlTexture {
public:
    static std::expected<GlTexture, GlError> create(int width, int height);

    GLuint id() const { return texture_.id(); }
    int width() const { return width_; }
    int height() const { return height_; }
    bool hasMipmaps() const { return mipMaxLevel_ > 0; }
    // The last (smallest) level built, 0 without mip levels.
    int mipMaxLevel() const { return mipMaxLevel_; }

    // Replaces level 0 with width x height RGBA pixels, top row first, rows strideBytes apart (a multiple of 4).
    void upload(const uint8_t* rgba, int strideBytes);
    // Builds the smaller levels from level 0, every one of them by default, or 1..maxLevel (each level halves
    // the size), and samples through them (trilinear) until the next upload. A picture always sampled at
    // about the same scale needs only the levels around it: fewer levels, the same pixels, far less work.
    static constexpr int kAllLevels = 1000;
    void generateMipmaps(int maxLevel = kAllLevels);
    // The number of levels below level 0 in a full chain (down to 1 x 1), of this texture or of one
    // width x height pixels.
    int fullChainLevels() const { return fullChainLevels(width_, height_); }
    static int fullChainLevels(int width, int height);
    // The size of mip level `level` as GL counts it: each level halves the one above, rounding down, at
    // least 1 pixel; levelSize for a texture `size` pixels across.
    int levelWidth(int level) const { return levelSize(width_, level); }
    int levelHeight(int level) const { return levelSize(height_, level); }
    static int levelSize(int size, int level);
    // Replaces mip level `level` (1 or more) with pixels the caller made (levelWidth x levelHeight, top row
    // first); none of them is sampled before useLevelsThrough.
    void uploadLevel(int level, const uint8_t* rgba, int strideBytes);
    // Samples through levels 0..maxLevel (trilinear) until the next upload; every one of them must have
    // been uploaded since.
    void useLevelsThrough(int maxLevel);
    // Samples through levels 1..maxLevel only (GL's base level 1), level 0 left as it is, until the next
    // upload: for a picture that is never sampled at level 0 where it is drawn, whose level 0 need not be
    // uploaded then. Every one of levels 1..maxLevel must have been uploaded since the last upload. GL takes
    // the level of detail from the base level's size: it samples the same levels as through level 0.
    void useLevelsBelowZero(int maxLevel);
    // Whether level 0 is sampled (false after useLevelsBelowZero).
    bool samplesLevelZero() const { return baseLevel_ == 0; }
    void bind(GLuint unit) const;

private:
    GlTexture(TextureHandle texture, int width, int height)
        : texture_(std::move(texture)), width_(width), height_(height) {}
    void useLevelZeroOnly();
    void setBaseLevel(int level);

    TextureHandle texture_;
    int width_;
    int height_;
    int mipMaxLevel_ = 0;
    int allocatedMaxLevel_ = 0;  // levels 1.. that have storage: later writes replace, not define, them
    int baseLevel_ = 0;
};

}  // namespace tavix::gl
