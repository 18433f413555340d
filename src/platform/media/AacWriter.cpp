/*
 * Opens an M4A muxer, then an AAC encoder set up for the muxer's header needs, then its stream,
 * and writes the header. Appended samples are queued and encoded frame by frame. finish sends the
 * short last frame, flushes the encoder and completes the file through the muxer.
 */
#include "platform/media/AacWriter.h"

namespace tavix::media {

std::expected<AacWriter, MediaError> AacWriter::create(const std::filesystem::path& path,
                                                       const AacEncoderSettings& settings) {
    if (settings.sampleRate != StereoSamples::kSampleRate)
        return std::unexpected(MediaError{"AAC files are written at 48 kHz"});
    auto muxer = Muxer::create(path, Container::m4a);
    if (!muxer) return std::unexpected(muxer.error());
    auto encoder = Encoder::openAac(settings, muxer->needsGlobalHeader());
    if (!encoder) return std::unexpected(encoder.error());
    auto stream = muxer->addStream(*encoder);
    if (!stream) return std::unexpected(stream.error());
    // The header is written before any packet is encoded into the file.
    if (auto begun = muxer->begin(); !begun) return std::unexpected(begun.error());
    auto queue = AacFrameQueue::create(settings, encoder->frameSize());
    if (!queue) return std::unexpected(queue.error());
    return AacWriter(std::move(*encoder), std::move(*muxer), *stream, std::move(*queue));
}

std::expected<void, MediaError> AacWriter::append(const StereoSamples& samples, size_t from, size_t count) {
    // Compares count with the room left after from, so from + count is never computed and cannot
    // overflow.
    if (from > samples.size() || count > samples.size() - from)
        return std::unexpected(MediaError{"sample range outside the buffer"});
    const float* planes[2] = {samples.left.data() + from, samples.right.data() + from};
    if (auto queued = queue_.write(planes, static_cast<int>(count)); !queued) return queued;
    return encodeFrames(false);
}

std::expected<void, MediaError> AacWriter::encodeFrames(bool includePartial) {
    return queue_.drain(includePartial,
                        [this](const AVFrame* frame) { return muxer_.encodeAndWrite(encoder_, frame, streamIndex_); });
}

std::expected<void, MediaError> AacWriter::finish() {
    // The order matters: first the partial frame, then a null frame to drain the encoder's
    // buffered packets, then the muxer's trailer.
    if (auto rest = encodeFrames(true); !rest) return rest;
    if (auto drained = muxer_.encodeAndWrite(encoder_, nullptr, streamIndex_); !drained) return drained;
    return muxer_.finish();
}

}  // namespace tavix::media
