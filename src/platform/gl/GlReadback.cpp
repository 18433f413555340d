#include "platform/gl/GlReadback.h"

#include "platform/gl/GlFramebuffer.h"

#include <algorithm>

namespace tavix::gl {

void readPixelsInto(const GlFramebuffer& framebuffer, PixelLayout layout, uint8_t* destination, int strideBytes) {
    const int width = framebuffer.width();
    const int height = framebuffer.height();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer.id());
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);  // write to client memory even inside a host's context
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, strideBytes / 4);
    glReadPixels(0, 0, width, height, layout == PixelLayout::rgba ? GL_RGBA : GL_BGRA, GL_UNSIGNED_BYTE, destination);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // GL's row 0 is the bottom of the picture: swap the rows once so row 0 is the top.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(destination + static_cast<size_t>(top) * strideBytes,
                         destination + static_cast<size_t>(top) * strideBytes + rowBytes,
                         destination + static_cast<size_t>(bottom) * strideBytes);
}

PixelImage readPixels(const GlFramebuffer& framebuffer, PixelLayout layout) {
    PixelImage image{framebuffer.width(), framebuffer.height(), layout, {}};
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    readPixelsInto(framebuffer, layout, image.pixels.data(), image.width * 4);
    return image;
}

}  // namespace tavix::gl
