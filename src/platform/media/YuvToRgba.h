// Decoded 8-bit YUV pictures (4:2:0, 4:2:2, 4:4:4 planar and NV12) to RGBA at their own size with
// libyuv, with the colour matrix and range the frame states: BT.709 (BT.601 where a frame says so),
// limited or full range. Untagged frames follow RgbaScaler's guess (BT.709 from 720 lines
// up, BT.601 below), so the two converters agree on every frame, within 2 levels of exact.
//
// libyuv's limited-range BT.709 matrix clips the blue coefficient to what its vector code holds
// (2.0 for 2.11), which leaves saturated blues up to 12 levels short. Limited-range
// pictures are therefore first expanded to full range (RangeExpansion.h), then converted with the
// full-range matrix, whose coefficients fit.
// Thread: one thread at a time. Owns: the expanded planes, reused from picture to picture.
#pragma once

#include "platform/media/RgbaImage.h"

#include <cstdint>
#include <vector>

struct AVFrame;

namespace tavix::media {

class YuvToRgba {
public:
    // Writes the frame into image (resized to the frame's size when needed) and returns true; false,
    // with image untouched, for a pixel format or colour matrix that is left to swscale.
    bool convert(const AVFrame& frame, RgbaImage& image);

    // The same conversion for BT.709 limited-range 4:2:0 planes (a whole picture or an even-aligned part
    // of one: width and height even), into width x height RGBA pixels at `rgba`, rows `rgbaStride` bytes
    // apart (negative: upwards in memory). Gives the very bytes convert gives for such a frame.
    void convertBt709Limited(const uint8_t* y, int yStride, const uint8_t* u, int uStride, const uint8_t* v,
                             int vStride, int width, int height, uint8_t* rgba, int rgbaStride);

private:
    std::vector<uint8_t> luma_, chromaU_, chromaV_;
};

}  // namespace tavix::media
