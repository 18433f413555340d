// Reads the first audio track of a file (AAC in m4a or mov, or anything FFmpeg decodes) as
// StereoSamples: float planar stereo at 48 kHz, mono spread to both channels at full level.
// Samples are contiguous from the track's first sample (the encoder's priming is already
// removed), which lies at startSeconds() on the file's timeline.
// Thread: one thread at a time. Owns: the demuxer, the decoder and the resampler.
#pragma once

#include "platform/media/AudioResampler.h"
#include "platform/media/StreamDecoder.h"

#include <expected>
#include <filesystem>

namespace tavix::media {

class AudioReader {
public:
    // Opens the file's first audio track (or the n-th, counting from 0). Fails on a missing or
    // unreadable file, or one without that audio track.
    static std::expected<AudioReader, MediaError> open(const std::filesystem::path& path, int ordinal = 0);

    double startSeconds() const { return startSeconds_; }
    // Length of the track as the file states it (the file's when the track does not), 0 if unknown.
    double durationSeconds() const { return durationSeconds_; }

    // Appends the next decoded samples (one packet's worth or more) to out.
    // true: samples were appended; false: the track has ended (and nothing more comes).
    std::expected<bool, MediaError> read(StereoSamples& out);

private:
    AudioReader(StreamDecoder decoder, double start, double duration)
        : decoder_(std::move(decoder)), startSeconds_(start), durationSeconds_(duration) {}

    StreamDecoder decoder_;
    AudioResampler resampler_;
    FramePtr frame_ = makeFrame();
    double startSeconds_;
    double durationSeconds_;
    bool ended_ = false;
};

}  // namespace tavix::media
