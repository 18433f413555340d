// Samples waiting to become AAC frames: the encoder takes frames of exactly its frame size (only the
// last one may be shorter), numbered by their first sample on the file's timeline.
// Thread: one at a time. Owns: the queued samples.
#pragma once

#include "platform/media/AvHandles.h"
#include "platform/media/Encoder.h"
#include "platform/media/MediaError.h"

#include <cstdint>
#include <expected>
#include <functional>

namespace tavix::media {

class AacFrameQueue {
public:
    using EncodeFrame = std::function<std::expected<void, MediaError>(const AVFrame* frame)>;

    // For planar float samples; frames of the AAC encoder's frame size.
    static std::expected<AacFrameQueue, MediaError> create(const AacEncoderSettings& settings, int frameSize);

    // Queues count samples of each plane (one plane per channel).
    std::expected<void, MediaError> write(const float* const* planes, int count);
    // Hands every full frame to encode, then also the rest when includePartial.
    std::expected<void, MediaError> drain(bool includePartial, const EncodeFrame& encode);

    // The timeline position of the next sample to be handed out; the first one is 0 unless set.
    int64_t nextPts() const { return nextPts_; }
    void setNextPts(int64_t pts) { nextPts_ = pts; }

private:
    AacFrameQueue(const AacEncoderSettings& settings, int frameSize, AudioFifoPtr fifo)
        : settings_(settings), frameSize_(frameSize), fifo_(std::move(fifo)) {}

    AacEncoderSettings settings_;
    int frameSize_;
    AudioFifoPtr fifo_;
    int64_t nextPts_ = 0;
};

}  // namespace tavix::media
