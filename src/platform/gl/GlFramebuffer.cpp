/*
 * Builds an off-screen target from a GlTexture and a framebuffer object, and binds it for drawing
 * with a matching viewport.
 */
#include "platform/gl/GlFramebuffer.h"

namespace tavix::gl {

std::expected<GlFramebuffer, GlError> GlFramebuffer::create(int width, int height) {
    // The texture is made first; on any later failure its handle, and the framebuffer's, delete
    // them on return.
    auto colour = GlTexture::create(width, height);
    if (!colour) return std::unexpected(colour.error());
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    FramebufferHandle framebuffer(id);
    if (!framebuffer) return std::unexpected(GlError{"glGenFramebuffers failed: " + errorName(glGetError())});
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour->id(), 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Unbinds before returning, so creating a target leaves framebuffer 0 bound whether or not it
    // succeeded.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        return std::unexpected(GlError{"framebuffer incomplete: " + errorName(status)});
    return GlFramebuffer(std::move(framebuffer), std::move(*colour));
}

void GlFramebuffer::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
    // The viewport is context state, not framebuffer state, so it is set again on every bind.
    glViewport(0, 0, width(), height());
}

}  // namespace tavix::gl
