// Writes float audio into an M4A file as AAC, the file's timeline starting at its first sample
// (the encoder's priming is marked in the file, so players and AudioReader start at sample 0).
// Thread: one thread at a time. Owns: the encoder, the muxer and the samples not yet encoded.
// A writer dropped before finish() leaves an incomplete file, which its owner removes.
#pragma once

#include "platform/media/AacFrameQueue.h"
#include "platform/media/Encoder.h"
#include "platform/media/MediaError.h"
#include "platform/media/Muxer.h"
#include "platform/media/StereoSamples.h"

#include <expected>
#include <filesystem>

namespace tavix::media {

class AacWriter {
public:
    // settings.sampleRate must be StereoSamples::kSampleRate (48 kHz); a mono file takes the
    // left plane.
    static std::expected<AacWriter, MediaError> create(const std::filesystem::path& path,
                                                       const AacEncoderSettings& settings);

    // Queues samples [from, from + count) of the planes and encodes every full AAC frame.
    std::expected<void, MediaError> append(const StereoSamples& samples, size_t from, size_t count);
    // Encodes the rest, drains the encoder and completes the file.
    std::expected<void, MediaError> finish();

private:
    AacWriter(Encoder encoder, Muxer muxer, int streamIndex, AacFrameQueue queue)
        : encoder_(std::move(encoder)), muxer_(std::move(muxer)), streamIndex_(streamIndex), queue_(std::move(queue)) {}
    std::expected<void, MediaError> encodeFrames(bool includePartial);

    Encoder encoder_;
    Muxer muxer_;
    int streamIndex_;
    AacFrameQueue queue_;
};

}  // namespace tavix::media
