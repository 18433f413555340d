/*
 * Encodes an RGBA picture as JPEG bytes through FFmpeg's JPEG encoder. The pixels are converted
 * into a full-range 4:2:0 frame, which is sent, and then the encoder is flushed. The one packet it
 * returns holds the whole file, and writeJpeg stores those bytes atomically.
 */
#include "platform/media/JpegWriter.h"

#include "base/files/AtomicWrite.h"
#include "platform/media/Encoder.h"

#include <libyuv/convert_from_argb.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace tavix::media {

std::expected<std::string, MediaError> encodeJpeg(const RgbaImage& picture, double quality) {
    // Rejects a non-positive size or a pixel buffer shorter than width x height x 4 bytes; 640 x
    // 360, for example, needs 921600 bytes.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() < static_cast<size_t>(picture.width) * picture.height * 4)
        return std::unexpected(MediaError{"empty picture"});
    auto encoder = Encoder::openJpeg(picture.width, picture.height, quality);
    if (!encoder) return std::unexpected(encoder.error());
    FramePtr frame = makeFrame();
    frame->format = AV_PIX_FMT_YUVJ420P;
    frame->width = picture.width;
    frame->height = picture.height;
    frame->color_range = AVCOL_RANGE_JPEG;
    frame->pts = 0;
    // The mjpeg encoder takes its quantiser from each frame.
    frame->quality = encoder->context()->global_quality;
    // Allocates the planes for the format and size assigned above, so those fields must be set
    // before this call.
    if (int code = av_frame_get_buffer(frame.get(), 0); code < 0) return std::unexpected(avError("JPEG frame", code));
    // libyuv's "ABGR" is R, G, B, A in memory; J420 is the JPEG (full-range BT.601) 4:2:0 layout.
    libyuv::ABGRToJ420(picture.pixels.data(), picture.stride(), frame->data[0], frame->linesize[0], frame->data[1],
                       frame->linesize[1], frame->data[2], frame->linesize[2], picture.width, picture.height);
    if (auto sent = encoder->send(frame.get()); !sent) return std::unexpected(sent.error());
    // Sending nullptr flushes the encoder, so the single frame's packet is ready to receive.
    if (auto drained = encoder->send(nullptr); !drained) return std::unexpected(drained.error());
    PacketPtr packet = makePacket();
    auto received = encoder->receive(packet.get());
    if (!received) return std::unexpected(received.error());
    // A successful receive that yields no packet means the encoder produced nothing, even after
    // the flush.
    if (!*received) return std::unexpected(MediaError{"the JPEG encoder gave no picture"});
    return std::string(reinterpret_cast<const char*>(packet->data), static_cast<size_t>(packet->size));
}

std::expected<void, MediaError> writeJpeg(const RgbaImage& picture, const std::filesystem::path& path, double quality) {
    auto bytes = encodeJpeg(picture, quality);
    if (!bytes) return std::unexpected(bytes.error());
    if (auto written = files::writeAtomically(path, *bytes); !written)
        return std::unexpected(MediaError{written.error()});
    return {};
}

}  // namespace tavix::media
