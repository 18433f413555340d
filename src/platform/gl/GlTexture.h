// A 2D RGBA 8-bit texture whose texture row 0 (t = 0) is the top row of the picture, so that texture
// coordinates share the output's top-left origin and nothing is flipped on the way in.
// Mip levels exist only after generateMipmaps(); a new upload drops them again, so stale levels are never
// sampled. Sampling is linear, edges clamp.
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
    bool hasMipmaps() const { return hasMipmaps_; }

    // Replaces level 0 with width x height RGBA pixels, top row first, rows strideBytes apart (a multiple of 4).
    void upload(const uint8_t* rgba, int strideBytes);
    // Builds every smaller level from level 0 and samples through them (trilinear) until the next upload.
    void generateMipmaps();
    void bind(GLuint unit) const;

private:
    GlTexture(TextureHandle texture, int width, int height)
        : texture_(std::move(texture)), width_(width), height_(height) {}
    void useLevelZeroOnly();

    TextureHandle texture_;
    int width_;
    int height_;
    bool hasMipmaps_ = false;
};

}  // namespace tavix::gl
