/*
 * Draws the export backdrop into the target framebuffer, reads it back as RGBA and converts it to
 * I420 planes. It then returns those cached planes while the target's size stays the same.
 */
#include "render/ExportBackdropPlanes.h"

#include "platform/gl/GlReadback.h"

#include <epoxy/gl.h>

namespace tavix {

const media::I420Image& ExportBackdropPlanes::planes(PreviewRenderer& renderer, gl::GlFramebuffer& target,
                                                     const ContentRect& rect) {
    const int width = target.width(), height = target.height();
    // Only the size is compared, so a later call with another rect or renderer still gets the
    // first planes.
    if (planes_ && planes_->width == width && planes_->height == height) return *planes_;
    target.bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.encodeBackdrop(rect, width, height);
    const gl::PixelImage drawn = gl::readPixels(target);
    // The stride passed is width * 4 bytes per row, which is 7680 for a width of 1920.
    planes_ = media::I420Image::fromRgba(drawn.pixels.data(), width * 4, width, height);
    return *planes_;
}

}  // namespace tavix
