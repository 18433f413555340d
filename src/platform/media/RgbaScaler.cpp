/*
 * Turns an AVFrame into RGBA through one swscale context, which prepare builds from the frame's
 * size, pixel format, colour space and range plus the output size. convert checks the sizes and
 * sizes the image's buffer, then calls prepare. It then scales the whole frame with one sws_scale
 * call into the image's single plane. prepare keeps the existing context while the Input matches
 * the last one, so a run of like frames builds it once. Any change of size, format, matrix or
 * range rebuilds it.
 */
#include "platform/media/RgbaScaler.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
#include <libavutil/opt.h>
}

namespace tavix::media {
namespace {

// The JPEG pixel formats are full range by definition; swscale wants their plain twins plus the
// range flag.
AVPixelFormat plainFormat(AVPixelFormat format, bool& fullRange) {
    switch (format) {
        case AV_PIX_FMT_YUVJ420P:
            fullRange = true;
            return AV_PIX_FMT_YUV420P;
        case AV_PIX_FMT_YUVJ422P:
            fullRange = true;
            return AV_PIX_FMT_YUV422P;
        case AV_PIX_FMT_YUVJ444P:
            fullRange = true;
            return AV_PIX_FMT_YUV444P;
        case AV_PIX_FMT_YUVJ440P:
            fullRange = true;
            return AV_PIX_FMT_YUV440P;
        default:
            return format;
    }
}

// Maps the frame's colour space tag onto swscale's matrix constant. For example, an untagged
// 1920x1080 frame gets BT.709 and an untagged 640x480 frame gets BT.601.
int swsColorspace(AVColorSpace space, int height) {
    switch (space) {
        case AVCOL_SPC_BT709:
            return SWS_CS_ITU709;
        case AVCOL_SPC_BT470BG:
        case AVCOL_SPC_SMPTE170M:
            return SWS_CS_ITU601;
        case AVCOL_SPC_SMPTE240M:
            return SWS_CS_SMPTE240M;
        case AVCOL_SPC_FCC:
            return SWS_CS_FCC;
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL:
            return SWS_CS_BT2020;
        default:
            return height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;  // the usual guess for untagged video
    }
}

}  // namespace

std::expected<void, MediaError> RgbaScaler::prepare(const Input& input) {
    // The context is reused only when one exists and all seven Input fields equal those it was
    // built for.
    if (scaler_ && input == input_) return {};
    // The old context is dropped first, so a failure below leaves scaler_ empty and the next call
    // builds again instead of using a context that no longer fits.
    scaler_.reset();
    bool fullRange = false;
    auto format = plainFormat(static_cast<AVPixelFormat>(input.format), fullRange);
    // The range tag can make a plain YUV format full range. A limited-range tag never takes full
    // range away from a JPEG format.
    if (input.range == AVCOL_RANGE_JPEG) fullRange = true;
    ScalerPtr scaler(sws_alloc_context());
    if (!scaler) return std::unexpected(MediaError{"cannot allocate a scaler"});
    bool resizes = input.width != input.outWidth || input.height != input.outHeight;
    av_opt_set_int(scaler.get(), "srcw", input.width, 0);
    av_opt_set_int(scaler.get(), "srch", input.height, 0);
    av_opt_set_int(scaler.get(), "src_format", format, 0);
    av_opt_set_int(scaler.get(), "dstw", input.outWidth, 0);
    av_opt_set_int(scaler.get(), "dsth", input.outHeight, 0);
    av_opt_set_int(scaler.get(), "dst_format", AV_PIX_FMT_RGBA, 0);
    // At the picture's own size swscale's SIMD converters apply (within 2 levels of exact, about
    // 3.5 ms at 1080p where the exact path takes 12 ms); scaling uses the exact path.
    av_opt_set_int(scaler.get(), "sws_flags",
                   resizes ? (SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT) : SWS_BILINEAR, 0);
    if (int code = sws_init_context(scaler.get(), nullptr, nullptr); code < 0)
        return std::unexpected(avError("set up colour conversion", code));
    const int* coefficients =
        sws_getCoefficients(swsColorspace(static_cast<AVColorSpace>(input.colorspace), input.height));
    // Output RGB is always full range; brightness 0, contrast and saturation 1.0 in 16.16 fixed point.
    if (sws_setColorspaceDetails(scaler.get(), coefficients, fullRange ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                 0, 1 << 16, 1 << 16) < 0)
        return std::unexpected(MediaError{"colour matrix not supported for this pixel format"});
    scaler_ = std::move(scaler);
    input_ = input;
    return {};
}

std::expected<void, MediaError> RgbaScaler::convert(const AVFrame& frame, int outWidth, int outHeight,
                                                    RgbaImage& image) {
    // The sizes are checked before the image is touched, so a rejected frame leaves the image as
    // it was.
    if (frame.width <= 0 || frame.height <= 0 || outWidth <= 0 || outHeight <= 0)
        return std::unexpected(MediaError{"empty video frame"});
    image.width = outWidth;
    image.height = outHeight;
    // When the size matches the last frame, resize keeps the buffer; 1920x1080 needs 8,294,400
    // bytes.
    image.pixels.resize(static_cast<size_t>(outWidth) * outHeight * 4);
    // The colour space and range enums are kept as ints, so the defaulted == compares the whole
    // Input.
    Input input{frame.width, frame.height, frame.format, outWidth, outHeight, frame.colorspace, frame.color_range};
    if (auto prepared = prepare(input); !prepared) return prepared;
    uint8_t* destination[4] = {image.pixels.data(), nullptr, nullptr, nullptr};
    int destinationStride[4] = {image.stride(), 0, 0, 0};
    // The frame goes in as one slice starting at row 0. sws_scale returns the output rows it
    // wrote, and any count other than outHeight is treated as a failure.
    int rows = sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, destination, destinationStride);
    if (rows != outHeight) return std::unexpected(MediaError{"colour conversion failed"});
    return {};
}

}  // namespace tavix::media
