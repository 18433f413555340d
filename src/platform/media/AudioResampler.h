// Converts decoded audio of any sample format, channel layout and rate to StereoSamples
// (float planar stereo, 48 kHz). Mono is spread to both channels at full level (no -3 dB);
// stereo passes unchanged; other layouts are downmixed by libswresample's rules.
// Thread: one thread at a time. Owns: the libswresample context, made from the first frame.
#pragma once

#include "platform/media/AvHandles.h"
#include "platform/media/MediaError.h"
#include "platform/media/StereoSamples.h"

#include <expected>

namespace tavix::media {

class AudioResampler {
public:
    // Appends the frame's samples to out. nullptr flushes the samples the resampler still holds
    // (call once at the end). Every frame must have the first frame's format, layout and rate.
    std::expected<void, MediaError> convert(const AVFrame* frame, StereoSamples& out);

private:
    std::expected<void, MediaError> prepare(const AVFrame& frame);

    ResamplerPtr context_;
    int inputRate_ = 0;
};

}  // namespace tavix::media
