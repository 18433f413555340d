// Reading a rendered picture back into memory. Row 0 of every result is the top of the picture.
// Thread: with the framebuffer's context current on the calling thread; waits for the GPU.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavix::gl {

class GlFramebuffer;

enum class PixelLayout { rgba, bgra };  // byte order of each 4-byte pixel

struct PixelImage {
    int width = 0;
    int height = 0;
    PixelLayout layout = PixelLayout::rgba;
    std::vector<uint8_t> pixels;  // width * 4 bytes per row, rows packed, top row first

    const uint8_t* at(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

PixelImage readPixels(const GlFramebuffer& framebuffer, PixelLayout layout = PixelLayout::rgba);

// Into caller memory (rows strideBytes apart, top row first), for a reused export buffer.
void readPixelsInto(const GlFramebuffer& framebuffer, PixelLayout layout, uint8_t* destination, int strideBytes);

}  // namespace tavix::gl
