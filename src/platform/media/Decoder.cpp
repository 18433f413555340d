/*
 * Wraps one FFmpeg decoding context per stream. open finds the codec for the stream's parameters,
 * copies those parameters in and opens the codec. send and receive pass FFmpeg's packet-in,
 * frame-out loop through as expected values, with end of stream and need-more-input both mapped to
 * false rather than to errors.
 */
#include "platform/media/Decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace tavix::media {

std::expected<Decoder, MediaError> Decoder::open(const AVStream* stream, int threadCount) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return std::unexpected(
            MediaError{std::string("no decoder for ") + avcodec_get_name(stream->codecpar->codec_id)});
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context) return std::unexpected(MediaError{"cannot allocate a decoder"});
    if (int code = avcodec_parameters_to_context(context.get(), stream->codecpar); code < 0)
        return std::unexpected(avError("decoder parameters", code));
    // The packet time base lets the decoder give frame timestamps on the stream's own timeline.
    context->pkt_timebase = stream->time_base;
    if (codec->type == AVMEDIA_TYPE_VIDEO) {
        // Threads are set only for video; threadCount 0 leaves the count to FFmpeg, and both frame
        // and slice threading are allowed.
        context->thread_count = threadCount;
        context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    }
    if (int code = avcodec_open2(context.get(), codec, nullptr); code < 0)
        return std::unexpected(avError(std::string("open decoder ") + codec->name, code));
    return Decoder(std::move(context));
}

std::expected<void, MediaError> Decoder::send(const AVPacket* packet) {
    int code = avcodec_send_packet(context_.get(), packet);
    // EOF: already draining; sending nothing more is not a fault.
    if (code < 0 && code != AVERROR_EOF) return std::unexpected(avError("decode", code));
    return {};
}

std::expected<bool, MediaError> Decoder::receive(AVFrame* frame) {
    int code = avcodec_receive_frame(context_.get(), frame);
    // EAGAIN (send another packet) and EOF (fully drained) both give false; the caller tells them
    // apart by whether it has sent nullptr.
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return false;
    if (code < 0) return std::unexpected(avError("decode", code));
    return true;
}

void Decoder::flush() { avcodec_flush_buffers(context_.get()); }

}  // namespace tavix::media
