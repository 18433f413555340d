// A picture in 8-bit RGBA (bytes R, G, B, A in memory; straight alpha, opaque for video),
// rows top to bottom, tightly packed (stride = width * 4). Value type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavix::media {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes

    int stride() const { return width * 4; }
    const uint8_t* pixel(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

// The byte order of 32-bit pixels handed to the encoder: RGBA (R first in memory, GL_RGBA) or
// BGRA (B first, GL_BGRA / the capture's native order).
enum class PixelOrder { rgba, bgra };

}  // namespace tavix::media
