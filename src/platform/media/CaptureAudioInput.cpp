#include "platform/media/AacFrameQueue.h"
#include "platform/media/CaptureWriter.h"
#include "platform/media/CaptureWriterShared.h"

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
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

}  // namespace

struct CaptureAudioInput::Impl final : QueuedInputWorker<AudioBuffer> {
    Impl(std::shared_ptr<CaptureWriterShared> shared, const CaptureAudioSettings& settings, Encoder encoder,
         int streamIndex, AacFrameQueue frames)
        : QueuedInputWorker(kQueuedBuffers, "tavix.aencode"),
          shared(std::move(shared)),
          settings(settings),
          encoder(std::move(encoder)),
          streamIndex(streamIndex),
          frames(std::move(frames)) {}

    int channels() const { return settings.aac.channels; }
    // The encoder's priming: its first packet, made of silence it puts before the first sample, would
    // come before time 0, and a fragmented file holds no edit list to leave it out (the muxer would
    // shift every track later instead). The samples are placed this many after the session start
    // instead, so the priming fills the file's first moments and every sample lands at its time; the
    // track loses as much sound (21 ms of AAC) at its start.
    int64_t priming() const { return std::max(encoder.context()->initial_padding, 0); }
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
    AacFrameQueue frames;
    PacketPtr packet = makePacket();
    std::vector<std::vector<float>> planes;
    std::optional<int64_t> end;  // the timeline sample after the last one queued for the encoder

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
    auto frames = AacFrameQueue::create(settings.aac, encoder->frameSize());
    if (!frames) return std::unexpected(frames.error());
    return std::unique_ptr<CaptureAudioInput>(new CaptureAudioInput(
        std::make_unique<Impl>(shared, settings, std::move(*encoder), *stream, std::move(*frames))));
}

bool CaptureAudioInput::isReadyForMoreMediaData() const { return impl_->queue.hasRoom(); }

bool CaptureAudioInput::append(const float* interleaved, int frameCount, double pts) {
    Impl& in = *impl_;
    if (in.finished || frameCount <= 0 || !std::isfinite(pts) || !in.shared->isWriting()) return false;
    const std::optional<double> start = in.shared->sessionStart();
    const double duration = double(frameCount) / in.settings.aac.sampleRate;
    if (!start || pts + duration <= *start || !in.queue.hasRoom()) return false;
    in.queue.push({AudioBuffer{{interleaved, interleaved + size_t(frameCount) * in.channels()}, pts}});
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
    // Samples are counted from the end of the priming.
    int64_t first = std::llround((buffer.pts - sessionStart) * rate) - priming();
    int64_t skip = 0;  // leading samples left out
    if (!end) {
        // The track starts with the session: silence until the first buffer, or the first buffer
        // without what came before the start (and the priming); one that ends before is left out.
        skip = std::max<int64_t>(-first, 0);
        if (skip >= count) return true;
        first += skip;
        end = 0;
        frames.setNextPts(priming());
        if (first > 0 && !enqueueSilence(first)) return false;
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
    const float* data[2] = {};
    for (int c = 0; c < channels(); ++c) {
        planes[c].resize(size_t(frameCount));
        for (int64_t i = 0; i < frameCount; ++i) planes[c][i] = interleaved[i * channels() + c];
        data[c] = planes[c].data();
    }
    if (auto queued = frames.write(data, int(frameCount)); !queued) {
        shared->fail(queued.error());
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
    auto drained = frames.drain(includePartial, [this](const AVFrame* frame) -> std::expected<void, MediaError> {
        if (!encode(frame)) return std::unexpected(MediaError{"encoding stopped"});  // the writer failed already
        return {};
    });
    if (!drained && shared->isWriting()) shared->fail(drained.error());
    return bool(drained);
}

void CaptureAudioInput::Impl::run() {
    while (std::optional<Entry> entry = queue.pop()) {
        if (entry->fragmentCut) {
            // The samples short of a whole AAC frame (at most 21 ms) wait for the next ones.
            shared->reachCut(streamIndex);
            continue;
        }
        const std::optional<double> start = shared->sessionStart();
        if (!shared->isWriting() || !start || !place(entry->item, *start)) return;
    }
    if (!queue.cancelled() && shared->isWriting() && encodeFrames(true)) encode(nullptr);
}

}  // namespace tavix::media
