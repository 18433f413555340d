// Decodes the packets of one stream (video or audio) into frames.
// Thread: one thread at a time; video decoding itself runs on FFmpeg's own frame/slice threads.
// Owns: the codec context.
#pragma once

#include "platform/media/AvHandles.h"
#include "platform/media/MediaError.h"

#include <expected>

namespace tavix::media {

class Decoder {
public:
    // Opens the stream's decoder. Video decoders use as many threads as FFmpeg thinks useful
    // (threadCount 0) unless a count is given. Fails when no decoder exists for the codec.
    static std::expected<Decoder, MediaError> open(const AVStream* stream, int threadCount = 0);

    // Feeds one packet; nullptr starts draining (after it, receive returns the buffered frames,
    // then false). Call receive until it returns false before sending the next packet.
    std::expected<void, MediaError> send(const AVPacket* packet);

    // true: a frame was written into frame; false: more input needed, or fully drained.
    std::expected<bool, MediaError> receive(AVFrame* frame);

    // Drops buffered frames and the drained state (after a seek).
    void flush();

    const AVCodecContext* context() const { return context_.get(); }

private:
    explicit Decoder(CodecContextPtr context) : context_(std::move(context)) {}
    CodecContextPtr context_;
};

}  // namespace tavix::media
