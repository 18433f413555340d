#include "platform/media/CaptureWriter.h"
#include "platform/media/CaptureWriterShared.h"

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
}

namespace tavix::media {
namespace {

// Buffers waiting for the encoder: audio servers deliver every 10 to 50 ms, so this covers a
// second or more of a stalled encoder thread.
constexpr size_t kQueuedBuffers = 100;
// How far a buffer's time may stray from where the samples so far end before the difference is
// filled with silence (a gap) or cut off (an overlap): above the jitter of audio time stamps.
constexpr double kDriftToleranceSeconds = 0.05;

struct AudioBuffer {
    std::vector<float> interleaved;
    double pts = 0;
};

struct FifoDeleter {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};

}  // namespace

struct CaptureAudioInput::Impl final : QueuedInputWorker<AudioBuffer> {
    Impl(std::shared_ptr<CaptureWriterShared> shared, const CaptureAudioSettings& settings, Encoder encoder,
         int streamIndex, AVAudioFifo* fifo)
        : QueuedInputWorker(kQueuedBuffers),
          shared(std::move(shared)),
          settings(settings),
          encoder(std::move(encoder)),
          streamIndex(streamIndex),
          fifo(fifo) {}

    int channels() const { return settings.aac.channels; }
    // Puts the buffer's samples on the file's timeline (after silence or without an overlap).
    bool place(const AudioBuffer& buffer, double sessionStart);
    bool enqueue(const float* interleaved, int64_t frameCount);
    bool enqueueSilence(int64_t frameCount);
    bool encodeFrames(bool includePartial);
    bool encode(const AVFrame* frame) { return shared->encodeAndWrite(encoder, frame, packet.get(), streamIndex); }
    void run() override;

    const std::shared_ptr<CaptureWriterShared> shared;
    const CaptureAudioSettings settings;
    Encoder encoder;
    const int streamIndex;
    std::unique_ptr<AVAudioFifo, FifoDeleter> fifo;
    PacketPtr packet = makePacket();
    std::vector<std::vector<float>> planes;
    std::optional<int64_t> end;  // the timeline sample after the last one queued for the encoder
    int64_t nextPts = 0;         // the timeline sample of the fifo's first one

    bool finished = false;  // the appending thread's own
};

CaptureAudioInput::CaptureAudioInput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
CaptureAudioInput::~CaptureAudioInput() = default;
InputWorker& CaptureAudioInput::worker() { return *impl_; }

std::expected<std::unique_ptr<CaptureAudioInput>, MediaError> CaptureAudioInput::create(
    const std::shared_ptr<CaptureWriterShared>& shared, const CaptureAudioSettings& settings) {
    std::lock_guard lock(shared->muxMutex);
    auto encoder = Encoder::openAac(settings.aac, shared->muxer.needsGlobalHeader());
    if (!encoder) return std::unexpected(encoder.error());
    auto stream = shared->muxer.addStream(*encoder);
    if (!stream) return std::unexpected(stream.error());
    AVAudioFifo* fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, settings.aac.channels, encoder->frameSize() * 2);
    if (!fifo) return std::unexpected(MediaError{"cannot allocate an audio queue"});
    return std::unique_ptr<CaptureAudioInput>(
        new CaptureAudioInput(std::make_unique<Impl>(shared, settings, std::move(*encoder), *stream, fifo)));
}

bool CaptureAudioInput::isReadyForMoreMediaData() const { return impl_->queue.hasRoom(); }

bool CaptureAudioInput::append(const float* interleaved, int frameCount, double pts) {
    Impl& in = *impl_;
    if (in.finished || frameCount <= 0 || !std::isfinite(pts) || !in.shared->isWriting()) return false;
    const std::optional<double> start = in.shared->sessionStart();
    const double duration = double(frameCount) / in.settings.aac.sampleRate;
    if (!start || pts + duration <= *start || !in.queue.hasRoom()) return false;
    in.queue.push(AudioBuffer{{interleaved, interleaved + size_t(frameCount) * in.channels()}, pts});
    return true;
}

void CaptureAudioInput::markAsFinished() {
    impl_->finished = true;
    impl_->queue.finish();
}

bool CaptureAudioInput::Impl::place(const AudioBuffer& buffer, double sessionStart) {
    const int rate = settings.aac.sampleRate;
    const int64_t tolerance = std::llround(kDriftToleranceSeconds * rate);
    const int64_t count = int64_t(buffer.interleaved.size()) / channels();
    int64_t first = std::llround((buffer.pts - sessionStart) * rate);
    int64_t skip = 0;  // leading samples left out
    if (!end) {
        skip = std::max<int64_t>(-first, 0);
        first += skip;
        end = nextPts = first;
    } else if (first - *end > tolerance) {
        if (!enqueueSilence(first - *end)) return false;
    } else if (*end - first > tolerance) {
        skip = *end - first;
    }
    if (skip >= count) return true;
    return enqueue(buffer.interleaved.data() + skip * channels(), count - skip);
}

bool CaptureAudioInput::Impl::enqueue(const float* interleaved, int64_t frameCount) {
    planes.resize(channels());
    void* data[2] = {};
    for (int c = 0; c < channels(); ++c) {
        planes[c].resize(size_t(frameCount));
        for (int64_t i = 0; i < frameCount; ++i) planes[c][i] = interleaved[i * channels() + c];
        data[c] = planes[c].data();
    }
    if (int code = av_audio_fifo_write(fifo.get(), data, int(frameCount)); code < 0) {
        shared->fail(avError("queue audio", code));
        return false;
    }
    *end += frameCount;
    return encodeFrames(false);
}

bool CaptureAudioInput::Impl::enqueueSilence(int64_t frameCount) {
    const std::vector<float> silence(size_t(encoder.frameSize()) * channels(), 0.0f);
    while (frameCount > 0) {
        const int64_t chunk = std::min<int64_t>(frameCount, encoder.frameSize());
        if (!enqueue(silence.data(), chunk)) return false;
        frameCount -= chunk;
    }
    return true;
}

bool CaptureAudioInput::Impl::encodeFrames(bool includePartial) {
    const int frameSize = encoder.frameSize();
    while (av_audio_fifo_size(fifo.get()) >= frameSize || (includePartial && av_audio_fifo_size(fifo.get()) > 0)) {
        const int count = std::min(frameSize, av_audio_fifo_size(fifo.get()));
        FramePtr frame = makeFrame();
        frame->nb_samples = count;
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = settings.aac.sampleRate;
        av_channel_layout_copy(&frame->ch_layout, &encoder.context()->ch_layout);
        if (int code = av_frame_get_buffer(frame.get(), 0); code < 0) {
            shared->fail(avError("audio frame", code));
            return false;
        }
        if (int code = av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(frame->data), count); code < 0) {
            shared->fail(avError("dequeue audio", code));
            return false;
        }
        frame->pts = nextPts;
        nextPts += count;
        if (!encode(frame.get())) return false;
    }
    return true;
}

void CaptureAudioInput::Impl::run() {
    while (std::optional<AudioBuffer> buffer = queue.pop()) {
        const std::optional<double> start = shared->sessionStart();
        if (!shared->isWriting() || !start || !place(*buffer, *start)) return;
    }
    if (!queue.cancelled() && shared->isWriting() && encodeFrames(true)) encode(nullptr);
}

}  // namespace tavix::media
