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
#include <optional>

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

    // Moves so that the next read starts with the sample at the seconds (on the file's timeline,
    // rounded to the nearest sample; startSeconds() for a time before it). The samples are the ones
    // reading straight through would give. A time past the end leaves nothing to read.
    std::expected<void, MediaError> seek(double seconds);

private:
    // How much earlier than a sought time decoding starts (a few AAC frames of 1024 samples).
    static constexpr double kSeekPreRollSeconds = 0.1;

    AudioReader(StreamDecoder decoder, std::filesystem::path path, int ordinal, double start, double duration)
        : decoder_(std::move(decoder)),
          path_(std::move(path)),
          ordinal_(ordinal),
          startSeconds_(start),
          durationSeconds_(duration) {}

    // Drops the samples of the frame just converted (from frameStart in out) that lie before skipUntil_.
    void dropBeforeSkipTarget(StereoSamples& out, size_t frameStart);

    StreamDecoder decoder_;
    std::filesystem::path path_;  // to start again from the first sample
    int ordinal_;
    AudioResampler resampler_;
    FramePtr frame_ = makeFrame();
    double startSeconds_;
    double durationSeconds_;
    bool ended_ = false;
    std::optional<double> skipUntil_;  // after a seek: samples before this time are dropped
};

}  // namespace tavix::media
