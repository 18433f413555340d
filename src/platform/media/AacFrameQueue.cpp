/*
 * Buffers planar float samples in an FFmpeg audio FIFO and cuts them into AVFrames of the
 * encoder's frame size. Each frame is stamped with the running sample count as pts and then passed
 * to the caller's encode callback. write only fills the FIFO, and drain empties it.
 */
#include "platform/media/AacFrameQueue.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
}

namespace tavix::media {

std::expected<AacFrameQueue, MediaError> AacFrameQueue::create(const AacEncoderSettings& settings, int frameSize) {
    // The FIFO starts with room for two frames; av_audio_fifo_write grows it as needed.
    AudioFifoPtr fifo(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, settings.channels, frameSize * 2));
    if (!fifo) return std::unexpected(MediaError{"cannot allocate an audio queue"});
    return AacFrameQueue(settings, frameSize, std::move(fifo));
}

std::expected<void, MediaError> AacFrameQueue::write(const float* const* planes, int count) {
    // FFmpeg only reads the planes; its signature just does not say so.
    void* data[2] = {};
    for (int c = 0; c < settings_.channels && c < 2; ++c) data[c] = const_cast<float*>(planes[c]);
    if (int code = av_audio_fifo_write(fifo_.get(), data, count); code < 0)
        return std::unexpected(avError("queue audio", code));
    return {};
}

std::expected<void, MediaError> AacFrameQueue::drain(bool includePartial, const EncodeFrame& encode) {
    // With frameSize 1024 and 2500 samples queued, two frames of 1024 go out and 452 samples stay.
    // With includePartial, a third frame of 452 follows.
    while (av_audio_fifo_size(fifo_.get()) >= frameSize_ || (includePartial && av_audio_fifo_size(fifo_.get()) > 0)) {
        const int count = std::min(frameSize_, av_audio_fifo_size(fifo_.get()));
        FramePtr frame = makeFrame();
        frame->nb_samples = count;
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = settings_.sampleRate;
        av_channel_layout_default(&frame->ch_layout, settings_.channels);
        if (int code = av_frame_get_buffer(frame.get(), 0); code < 0)
            return std::unexpected(avError("audio frame", code));
        if (int code = av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame->data), count); code < 0)
            return std::unexpected(avError("dequeue audio", code));
        frame->pts = nextPts_;
        // pts counts samples, so frames start at 0, 1024, 2048 unless setNextPts moved the origin.
        nextPts_ += count;
        if (auto encoded = encode(frame.get()); !encoded) return encoded;
    }
    return {};
}

}  // namespace tavix::media
