/*
 * Keeps one offscreen framebuffer with the backdrop drawn for one set of uniforms and size, and
 * copies it into the caller's draw framebuffer. copyInto redraws it through the caller's callback
 * when the uniforms' bytes or the size change. It copies band by band around the hole: texture to
 * texture when the draw target is a texture and image copies are available, otherwise by a
 * framebuffer blit.
 */
#include "render/BackdropCache.h"

#include "base/log/Log.h"
#include "render/ScissorBands.h"

#include <epoxy/gl.h>

#include <cstring>

namespace tavix {
namespace {

bool canCopyImages() {
    // Computed once, on the first call, for whichever GL context is current then.
    static const bool can = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_copy_image");
    return can;
}

// The texture attached as colour 0 of the framebuffer bound for drawing; 0 for the default framebuffer or a
// renderbuffer.
GLuint drawTargetTexture() {
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    if (framebuffer == 0) return 0;
    GLint type = GL_NONE, name = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    // A renderbuffer attachment yields 0, which sends copyInto to the blit path.
    if (type != GL_TEXTURE) return 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    return static_cast<GLuint>(name);
}

}  // namespace

bool BackdropCache::copyInto(const BackdropUniforms& uniforms, const PixelBox& output,
                             const std::optional<PixelBox>& hole, const std::function<void()>& draw) {
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    const int width = output.right, height = output.bottom;
    // A bytewise compare works because BackdropUniforms is 16 floats without padding (64 bytes);
    // any changed value means a redraw.
    const bool current = drawn_ && drawn_->pixels.width() == width && drawn_->pixels.height() == height &&
                         std::memcmp(&drawn_->uniforms, &uniforms, sizeof uniforms) == 0;
    if (!current) {
        // Dropped before the new one is made, so a failed creation leaves no stale backdrop and
        // the next call tries again.
        drawn_.reset();
        auto made = gl::GlFramebuffer::create(width, height);
        if (!made) {
            TAVIX_LOG("render", error, "backdrop framebuffer %dx%d: %s", width, height, made.error().message.c_str());
            return false;
        }
        drawn_.emplace(Drawn{std::move(*made), uniforms});
        drawn_->pixels.bind();
        draw();
        // Restores the caller's draw framebuffer, which the copies below write into.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
    }
    const std::vector<PixelBox> bands = hole ? bandsAroundHole(*hole, output) : std::vector<PixelBox>{output};
    // Copied texture to texture where the driver can: a blit into the framebuffer bound for drawing would make
    // a software rasteriser wait for every frame still being drawn (it then counts the target as in use).
    if (const GLuint texture = drawTargetTexture(); texture && canCopyImages()) {
        // PixelBox rows run top-down and GL rows bottom-up, so y is flipped: with height 1080, a
        // band from top 0 to bottom 100 starts at y 980.
        for (const PixelBox& band : bands)
            glCopyImageSubData(drawn_->pixels.colour().id(), GL_TEXTURE_2D, 0, band.left, height - band.bottom, 0,
                               texture, GL_TEXTURE_2D, 0, band.left, height - band.bottom, 0, band.right - band.left,
                               band.bottom - band.top, 1);
        return true;
    }
    GLint reading = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &reading);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawn_->pixels.id());
    for (const PixelBox& band : bands) {
        const GLint bottom = height - band.bottom, top = height - band.top;
        // The same rectangle on both sides with GL_NEAREST makes a pixel-exact copy.
        glBlitFramebuffer(band.left, bottom, band.right, top, band.left, bottom, band.right, top, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(reading));
    return true;
}

}  // namespace tavix
