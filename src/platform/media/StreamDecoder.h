// Decoded frames of one stream of a file, in presentation order: a Demuxer and a Decoder together,
// with packets of the other streams skipped.
// Thread: one thread at a time. Owns: the demuxer, the decoder and one packet.
#pragma once

#include "platform/media/Decoder.h"
#include "platform/media/Demuxer.h"

#include <expected>
#include <filesystem>
#include <optional>

namespace tavix::media {

class StreamDecoder {
public:
    // Opens the file's first stream of the type (or the n-th, counting from 0). Fails on a missing
    // file, a file without such a stream ("no video stream in <path>") or one without a decoder.
    static std::expected<StreamDecoder, MediaError> open(const std::filesystem::path& path, TrackKind kind,
                                                         int ordinal = 0);

    const AVStream* stream() const { return demuxer_.stream(streamIndex_); }
    Demuxer& demuxer() { return demuxer_; }

    // true: the next frame is in frame (its best_effort_timestamp is in the stream's time base);
    // false: the stream has ended. Errors of reading or decoding are returned as they happen.
    std::expected<bool, MediaError> nextFrame(AVFrame* frame);

    // Goes back to the key frame at or before the time; the next frames are decoded from there.
    std::expected<void, MediaError> seekToKeyFrameAtOrBefore(double seconds);

    // Time of the key frame at or before the time according to the file's index; nullopt when the
    // index does not tell.
    std::optional<double> keyFrameAtOrBefore(double seconds);

private:
    StreamDecoder(Demuxer demuxer, Decoder decoder, int streamIndex)
        : demuxer_(std::move(demuxer)), decoder_(std::move(decoder)), streamIndex_(streamIndex) {}

    Demuxer demuxer_;
    Decoder decoder_;
    int streamIndex_;
    PacketPtr packet_ = makePacket();
    bool draining_ = false;
};

}  // namespace tavix::media
