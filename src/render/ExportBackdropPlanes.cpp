#include "render/ExportBackdropPlanes.h"

#include "platform/gl/GlReadback.h"
#include "platform/media/Bt709Converter.h"

#include <epoxy/gl.h>

namespace tavix {

const media::I420Image& ExportBackdropPlanes::planes(PreviewRenderer& renderer, gl::GlFramebuffer& target,
                                                     const ContentRect& rect) {
    const int width = target.width(), height = target.height();
    if (planes_ && planes_->width == width && planes_->height == height) return *planes_;
    target.bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.encodeBackdrop(rect, width, height);
    const gl::PixelImage drawn = gl::readPixels(target);
    planes_.emplace();
    planes_->resize(width, height);
    media::convertToYuv420Bt709(drawn.pixels.data(), width * 4, media::PixelOrder::rgba, width, height,
                                planes_->planes());
    return *planes_;
}

}  // namespace tavix
