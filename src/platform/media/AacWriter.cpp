#include "platform/media/AacWriter.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
}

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
    if (auto begun = muxer->begin(); !begun) return std::unexpected(begun.error());
    AudioFifoPtr fifo(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, settings.channels, encoder->frameSize() * 2));
    if (!fifo) return std::unexpected(MediaError{"cannot allocate an audio queue"});
    return AacWriter(std::move(*encoder), std::move(*muxer), *stream, std::move(fifo));
}

std::expected<void, MediaError> AacWriter::append(const StereoSamples& samples, size_t from, size_t count) {
    if (from > samples.size() || count > samples.size() - from)
        return std::unexpected(MediaError{"sample range outside the buffer"});
    const float* planes[2] = {samples.left.data() + from, samples.right.data() + from};
    void* data[2] = {const_cast<float*>(planes[0]), const_cast<float*>(planes[1])};
    if (int code = av_audio_fifo_write(fifo_.get(), data, static_cast<int>(count)); code < 0)
        return std::unexpected(avError("queue audio", code));
    return encodeFrames(false);
}

std::expected<void, MediaError> AacWriter::encode(const AVFrame* frame) {
    return muxer_.encodeAndWrite(encoder_, frame, streamIndex_);
}

std::expected<void, MediaError> AacWriter::encodeFrames(bool includePartial) {
    const int frameSize = encoder_.frameSize();
    while (av_audio_fifo_size(fifo_.get()) >= frameSize || (includePartial && av_audio_fifo_size(fifo_.get()) > 0)) {
        int count = std::min(frameSize, av_audio_fifo_size(fifo_.get()));
        FramePtr frame = makeFrame();
        frame->nb_samples = count;
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = encoder_.context()->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &encoder_.context()->ch_layout);
        if (int code = av_frame_get_buffer(frame.get(), 0); code < 0)
            return std::unexpected(avError("audio frame", code));
        if (int code = av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame->data), count); code < 0)
            return std::unexpected(avError("dequeue audio", code));
        frame->pts = nextPts_;
        nextPts_ += count;
        if (auto encoded = encode(frame.get()); !encoded) return encoded;
    }
    return {};
}

std::expected<void, MediaError> AacWriter::finish() {
    if (auto rest = encodeFrames(true); !rest) return rest;
    if (auto drained = encode(nullptr); !drained) return drained;
    return muxer_.finish();
}

}  // namespace tavix::media
