/*
 * Joins a Demuxer and a Decoder on one stream. nextFrame asks the decoder for a frame first and
 * feeds it another packet only when it has none. At end of file it sends the flush packet and
 * drains the frames the decoder still holds. Seeking moves the demuxer, flushes the decoder and
 * clears the draining flag, so decoding starts afresh.
 */
#include "platform/media/StreamDecoder.h"

extern "C" {
#include <libavcodec/packet.h>
}

namespace tavix::media {

std::expected<StreamDecoder, MediaError> StreamDecoder::open(const std::filesystem::path& path, TrackKind kind,
                                                             int ordinal) {
    auto demuxer = Demuxer::open(path);
    if (!demuxer) return std::unexpected(demuxer.error());
    int index = demuxer->findStream(kind, ordinal);
    if (index < 0)
        return std::unexpected(MediaError{std::string("no ") + trackKindName(kind) + " stream in " + path.string()});
    // Packets of the other streams are never needed: let the demuxer drop them early.
    for (int i = 0; i < demuxer->streamCount(); ++i)
        if (i != index) demuxer->discardStream(i);
    auto decoder = Decoder::open(demuxer->stream(index));
    if (!decoder) return std::unexpected(decoder.error());
    return StreamDecoder(std::move(*demuxer), std::move(*decoder), index);
}

std::expected<bool, MediaError> StreamDecoder::nextFrame(AVFrame* frame) {
    while (true) {
        auto received = decoder_.receive(frame);
        // An error or a frame goes straight back; false means the decoder needs more input.
        if (!received || *received) return received;
        // Once the flush packet has been sent, an empty receive means no frames are left, so the
        // stream has ended.
        if (draining_) return false;
        auto read = demuxer_.readPacket(packet_.get());
        if (!read) return std::unexpected(read.error());
        if (!*read) {
            draining_ = true;
            // Sending null starts the drain; the loop goes on to collect the frames still
            // buffered.
            if (auto sent = decoder_.send(nullptr); !sent) return std::unexpected(sent.error());
            continue;
        }
        if (packet_->stream_index != streamIndex_) continue;
        if (auto sent = decoder_.send(packet_.get()); !sent) return std::unexpected(sent.error());
    }
}

std::expected<void, MediaError> StreamDecoder::seekToKeyFrameAtOrBefore(double seconds) {
    if (auto sought = demuxer_.seekToKeyFrameAtOrBefore(streamIndex_, seconds); !sought) return sought;
    // The flush drops frames held from before the seek, so the next frame comes from the new key
    // frame.
    decoder_.flush();
    draining_ = false;
    return {};
}

std::optional<double> StreamDecoder::keyFrameAtOrBefore(double seconds) {
    return demuxer_.keyFrameAtOrBefore(streamIndex_, seconds);
}

}  // namespace tavix::media
