// An off-screen render target: a framebuffer object with one RGBA 8-bit colour texture.
// Normalised device y = +1 is the top of the picture; readPixels (GlReadback.h) returns rows top first.
// Thread: used with its context current on the calling thread.
#pragma once

#include "platform/gl/GlError.h"
#include "platform/gl/GlHandle.h"
#include "platform/gl/GlTexture.h"

#include <expected>

namespace tavix::gl {

class GlFramebuffer {
public:
    static std::expected<GlFramebuffer, GlError> create(int width, int height);

    GLuint id() const { return framebuffer_.id(); }
    int width() const { return colour_.width(); }
    int height() const { return colour_.height(); }
    const GlTexture& colour() const { return colour_; }
    // Its pixels may be written directly; the texture's row 0 is the target's bottom row.
    GlTexture& colour() { return colour_; }
    // Binds it for drawing and reading and sets the viewport to the whole target.
    void bind() const;

private:
    GlFramebuffer(FramebufferHandle framebuffer, GlTexture colour)
        : framebuffer_(std::move(framebuffer)), colour_(std::move(colour)) {}
    // Declared first so the framebuffer goes before its attachment.
    FramebufferHandle framebuffer_;
    GlTexture colour_;
};

}  // namespace tavix::gl
