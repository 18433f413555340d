// Converts decoded video frames of any pixel format to RGBA at a chosen size, with the colour matrix
// and range that the frame states (BT.709 / BT.601, limited / full). Untagged frames are taken as
// BT.709 from 720 lines up and BT.601 below, limited range (full for the JPEG pixel formats).
// Thread: one thread at a time. Owns: the swscale context, rebuilt when the input changes.
#pragma once

#include "platform/media/AvHandles.h"
#include "platform/media/MediaError.h"
#include "platform/media/RgbaImage.h"

#include <expected>

namespace tavix::media {

class RgbaScaler {
public:
    // Writes the frame, scaled to outWidth x outHeight (bicubic when the size changes), into image,
    // reusing its buffer when it already has the right size.
    std::expected<void, MediaError> convert(const AVFrame& frame, int outWidth, int outHeight, RgbaImage& image);

private:
    struct Input {
        int width = 0, height = 0, format = -1, outWidth = 0, outHeight = 0, colorspace = -1, range = -1;
        bool operator==(const Input&) const = default;
    };
    std::expected<void, MediaError> prepare(const Input& input);

    ScalerPtr scaler_;
    Input input_;
};

}  // namespace tavix::media
