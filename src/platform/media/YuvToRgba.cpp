#include "platform/media/YuvToRgba.h"

#include "platform/media/RangeExpansion.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}
#include <libyuv/convert_argb.h>

#include <algorithm>

namespace tavix::media {
namespace {

// libyuv names pixels by their 32-bit value: its "ABGR" is R, G, B, A in memory, our RGBA. Its ARGB
// converters write ABGR when handed V for U and the matching "Yvu" full-range constants.
const libyuv::YuvConstants* fullRangeSwappedConstants(const AVFrame& frame) {
    switch (frame.colorspace) {
        case AVCOL_SPC_BT709:
            return &libyuv::kYvuF709Constants;
        case AVCOL_SPC_BT470BG:
        case AVCOL_SPC_SMPTE170M:
            return &libyuv::kYvuJPEGConstants;
        case AVCOL_SPC_UNSPECIFIED:
        case AVCOL_SPC_RESERVED:
            return frame.height >= 720 ? &libyuv::kYvuF709Constants : &libyuv::kYvuJPEGConstants;
        default:
            return nullptr;  // BT.2020 (libyuv is 4 levels off), SMPTE 240M, FCC, ...: left to swscale
    }
}

// Copies a plane of width x height samples, expanded to full range, into a packed buffer; returns its start.
const uint8_t* expand(const uint8_t* plane, int stride, int width, int height,
                      void (*expandRange)(const uint8_t*, uint8_t*, int), std::vector<uint8_t>& buffer) {
    buffer.resize(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row)
        expandRange(plane + static_cast<ptrdiff_t>(row) * stride, buffer.data() + static_cast<size_t>(row) * width,
                    width);
    return buffer.data();
}

}  // namespace

void YuvToRgba::convertBt709Limited(const uint8_t* y, int yStride, const uint8_t* u, int uStride, const uint8_t* v,
                                    int vStride, int width, int height, uint8_t* rgba, int rgbaStride) {
    const int chromaW = width / 2, chromaH = height / 2;
    y = expand(y, yStride, width, height, expandLumaRange, luma_);
    u = expand(u, uStride, chromaW, chromaH, expandChromaRange, chromaU_);
    v = expand(v, vStride, chromaW, chromaH, expandChromaRange, chromaV_);
    // V in U's place, see fullRangeSwappedConstants
    libyuv::I420ToARGBMatrix(y, width, v, chromaW, u, chromaW, rgba, rgbaStride, &libyuv::kYvuF709Constants, width,
                             height);
}

bool YuvToRgba::convert(const AVFrame& frame, RgbaImage& image) {
    using PlanarConverter = int (*)(const uint8_t*, int, const uint8_t*, int, const uint8_t*, int, uint8_t*, int,
                                    const libyuv::YuvConstants*, int, int);
    PlanarConverter planar = nullptr;
    bool fullRange = frame.color_range == AVCOL_RANGE_JPEG;
    int chromaShiftX = 1, chromaShiftY = 1;
    switch (static_cast<AVPixelFormat>(frame.format)) {
        case AV_PIX_FMT_YUVJ420P:  // the "J" formats are full range by definition
            fullRange = true;
            [[fallthrough]];
        case AV_PIX_FMT_YUV420P:
            planar = libyuv::I420ToARGBMatrix;
            break;
        case AV_PIX_FMT_YUVJ422P:
            fullRange = true;
            [[fallthrough]];
        case AV_PIX_FMT_YUV422P:
            planar = libyuv::I422ToARGBMatrix;
            chromaShiftY = 0;
            break;
        case AV_PIX_FMT_YUVJ444P:
            fullRange = true;
            [[fallthrough]];
        case AV_PIX_FMT_YUV444P:
            planar = libyuv::I444ToARGBMatrix;
            chromaShiftX = chromaShiftY = 0;
            break;
        case AV_PIX_FMT_NV12:
            break;
        default:
            return false;
    }
    const libyuv::YuvConstants* constants = fullRangeSwappedConstants(frame);
    if (!constants || frame.width <= 0 || frame.height <= 0) return false;
    const int planes = planar ? 3 : 2;
    for (int plane = 0; plane < planes; ++plane)
        if (!frame.data[plane] || frame.linesize[plane] <= 0) return false;

    const int w = frame.width, h = frame.height;
    const int chromaW = (w + (1 << chromaShiftX) - 1) >> chromaShiftX;
    const int chromaH = (h + (1 << chromaShiftY) - 1) >> chromaShiftY;
    const uint8_t* y = frame.data[0];
    const uint8_t* u = frame.data[1];
    const uint8_t* v = frame.data[2];
    int yStride = frame.linesize[0], uStride = frame.linesize[1], vStride = frame.linesize[2];
    if (!fullRange) {
        y = expand(y, yStride, w, h, expandLumaRange, luma_);
        yStride = w;
        // NV12 keeps U and V side by side in one plane: twice as wide, one table for both.
        u = expand(u, uStride, planar ? chromaW : 2 * chromaW, chromaH, expandChromaRange, chromaU_);
        uStride = planar ? chromaW : 2 * chromaW;
        if (planar) {
            v = expand(v, vStride, chromaW, chromaH, expandChromaRange, chromaV_);
            vStride = chromaW;
        }
    }
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<size_t>(w) * h * 4);
    if (planar)  // V in U's place, see fullRangeSwappedConstants
        planar(y, yStride, v, vStride, u, uStride, image.pixels.data(), image.stride(), constants, w, h);
    else  // NV12's interleaved U V read as NV21's V U
        libyuv::NV21ToARGBMatrix(y, yStride, u, uStride, image.pixels.data(), image.stride(), constants, w, h);
    return true;
}

}  // namespace tavix::media
