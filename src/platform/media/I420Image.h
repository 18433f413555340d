// An 8-bit YUV 4:2:0 picture (yuv420p: a full-size luma plane, two half-size chroma planes), BT.709 matrix,
// limited range: the form the export's encoders take and the screen recordings are written in. Rows top to
// bottom, each plane tightly packed. Width and height are even. Value type.
#pragma once

#include "platform/media/Bt709Converter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavix::media {

struct I420Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> y;  // width x height
    std::vector<uint8_t> u;  // width/2 x height/2
    std::vector<uint8_t> v;  // width/2 x height/2

    int chromaWidth() const { return width / 2; }
    int chromaHeight() const { return height / 2; }

    // Sizes the planes for a width x height picture (both even); the samples are left as they were.
    void resize(int newWidth, int newHeight) {
        width = newWidth;
        height = newHeight;
        y.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        u.resize(static_cast<size_t>(chromaWidth()) * static_cast<size_t>(chromaHeight()));
        v.resize(u.size());
    }

    Yuv420Planes planes() { return Yuv420Planes{y.data(), u.data(), v.data(), width, chromaWidth(), chromaWidth()}; }

    // RGBA pixels (top row first, rows `stride` bytes apart; width and height even) as the export's writer
    // converts them.
    static I420Image fromRgba(const uint8_t* rgba, int stride, int width, int height) {
        I420Image image;
        image.resize(width, height);
        convertToYuv420Bt709(rgba, stride, PixelOrder::rgba, width, height, image.planes());
        return image;
    }
};

}  // namespace tavix::media
