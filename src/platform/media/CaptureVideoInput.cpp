#include "base/log/Log.h"
#include "platform/media/Bt709Converter.h"
#include "platform/media/CaptureWriter.h"
#include "platform/media/CaptureWriterShared.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace tavix::media {
namespace {

// Time is counted in 1/1000 of a frame: frames come at varying intervals (only when the picture
// changed), and their host times keep sub-millisecond precision in the file.
constexpr int kTicksPerFrame = 1000;
// Pictures waiting for the encoder: as many as fit in about 64 MB (16 at 1080p, 5 at 4K), so that a
// slow key frame or a busy moment does not drop frames, but never fewer than 4 or more than 16.
constexpr size_t kQueueBytes = 64u << 20;
constexpr size_t kMinQueuedPictures = 4;
constexpr size_t kMaxQueuedPictures = 16;

// ...and no more than the encoder needs about this long to work off, at the pace it has had lately: on
// a busy machine a full queue only delays the stop, which waits for it, while frames are lost anyway.
constexpr double kMaxBacklogSeconds = 1.0;
// How much each encoded frame moves the pace.
constexpr double kPaceWeight = 0.1;

size_t queueCapacity(int width, int height) {
    const size_t pictureBytes = size_t(width) * size_t(height) * 3 / 2;
    return std::clamp(kQueueBytes / std::max<size_t>(pictureBytes, 1), kMinQueuedPictures, kMaxQueuedPictures);
}

}  // namespace

// A picture waiting for the encoder.
struct QueuedPicture {
    FramePtr frame;
};

struct CaptureVideoInput::Impl final : QueuedInputWorker<QueuedPicture> {
    Impl(std::shared_ptr<CaptureWriterShared> shared, const CaptureVideoSettings& settings, Encoder encoder,
         int streamIndex)
        : QueuedInputWorker(queueCapacity(settings.width, settings.height), "tavix.vencode"),
          shared(std::move(shared)),
          settings(settings),
          encoder(std::move(encoder)),
          streamIndex(streamIndex) {}

    std::expected<FramePtr, MediaError> takeFrame();
    void recycle(FramePtr frame);
    int64_t ticksPerSecond() const { return encoder.timeBase().den / encoder.timeBase().num; }
    // Puts the frame in the place of the newest picture queued, at its time, while the encoder has not taken
    // it and no fragment cut came after it; the frame it replaced goes back to the spares. Whether it did.
    bool replaceNewest(FramePtr& frame);
    // Whether this frame must be a key frame, so that key frames are at most keyFrameInterval frames
    // and keyFrameInterval / fps seconds apart. Every key frame of the interval is asked for here, so
    // the count and the clock start from real key frames (the encoder may add more at scene cuts).
    bool needsKeyFrame(double pts);
    // Encodes the frame (nullptr: drains the encoder) and writes the packet before the one it gives out.
    bool encode(const AVFrame* frame);
    // Writes the packet held back, lasting until `until` (ticks: the next picture's time) or, without one, a
    // frame; then reaches the fragment cuts that waited for it.
    bool writeHeld(std::optional<int64_t> until);
    // Converts and queues (evenIfBusy: also when the queue has no room).
    bool queuePicture(const PictureView& picture, double pts, bool evenIfBusy);
    // The queue has room in pictures and in encoding time.
    bool hasRoom() const {
        const size_t queued = queue.size();
        return queue.hasRoom() && (queued == 0 || double(queued + 1) * pace() <= kMaxBacklogSeconds);
    }
    // Seconds per frame: the recent pace, or longer while the frame in the encoder takes longer (the
    // first frames of a busy machine, before there is a pace).
    double pace() const {
        const double began = encodeBegan.load();
        const double current = began > 0 ? steadySeconds() - began : 0;
        return std::max(secondsPerFrame.load(), current);
    }
    static double steadySeconds() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void run() override;

    const std::shared_ptr<CaptureWriterShared> shared;
    const CaptureVideoSettings settings;
    Encoder encoder;
    const int streamIndex;
    std::mutex spareMutex;
    std::vector<FramePtr> spare;  // frames the encoder is done with
    PacketPtr packet = makePacket();
    // The encoder thread's own. The newest packet waits for the next one, which says how long its picture lasts:
    // the last picture of a movie fragment lasts until the next fragment's first, however far off that is.
    PacketPtr held = makePacket();
    bool holding = false;
    int cutsBehindHeld = 0;                  // fragment cuts queued after the held packet's picture
    std::atomic<double> secondsPerFrame{0};  // the encoder's recent pace, wall-clock
    std::atomic<double> encodeBegan{0};      // steadySeconds when the frame in the encoder went in; 0: none

    // The appending thread's own.
    bool finished = false;
    int64_t lastTicks = -1;  // of the newest picture queued
    std::optional<double> lastKeyTime;
    std::optional<double> lastFrameTime;
    int framesSinceKey = 0;
};

CaptureVideoInput::CaptureVideoInput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
CaptureVideoInput::~CaptureVideoInput() = default;
InputWorker& CaptureVideoInput::worker() { return *impl_; }

std::expected<std::unique_ptr<CaptureVideoInput>, MediaError> CaptureVideoInput::create(
    const std::shared_ptr<CaptureWriterShared>& shared, const CaptureVideoSettings& settings) {
    VideoEncoderSettings encoderSettings;
    encoderSettings.codec = settings.codec;
    encoderSettings.width = settings.width;
    encoderSettings.height = settings.height;
    encoderSettings.fps = settings.fps;
    encoderSettings.bitRate = settings.bitRate;
    encoderSettings.keyFrameInterval = settings.keyFrameInterval;
    encoderSettings.allowBFrames = false;
    encoderSettings.zeroLatency = true;
    encoderSettings.preset = settings.preset;
    encoderSettings.timeScale =
        settings.fps > 0 && settings.fps <= INT32_MAX / kTicksPerFrame ? settings.fps * kTicksPerFrame : 0;
    std::lock_guard lock(shared->muxMutex);
    auto encoder = Encoder::openVideo(encoderSettings, shared->muxer.needsGlobalHeader());
    if (!encoder) return std::unexpected(encoder.error());
    auto stream = shared->muxer.addStream(*encoder);
    if (!stream) return std::unexpected(stream.error());
    return std::unique_ptr<CaptureVideoInput>(
        new CaptureVideoInput(std::make_unique<Impl>(shared, settings, std::move(*encoder), *stream)));
}

bool CaptureVideoInput::isReadyForMoreMediaData() const { return impl_->hasRoom(); }

bool CaptureVideoInput::waitUntilReady(double timeoutSeconds) {
    // Room in encoding time comes as the encoder works; polled, as the pace is no queue event.
    constexpr auto kPoll = std::chrono::milliseconds(5);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (impl_->shared->isWriting() && !impl_->hasRoom()) {
        if (impl_->queue.cancelled() || std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPoll);
    }
    return impl_->shared->isWriting() && impl_->hasRoom();
}

bool CaptureVideoInput::append(const PictureView& picture, double pts) {
    return impl_->queuePicture(picture, pts, false);
}

bool CaptureVideoInput::appendEvenIfBusy(const PictureView& picture, double pts) {
    return impl_->queuePicture(picture, pts, true);
}

bool CaptureVideoInput::Impl::queuePicture(const PictureView& picture, double pts, bool evenIfBusy) {
    if (finished || picture.width != settings.width || picture.height != settings.height || !std::isfinite(pts) ||
        !shared->isWriting())
        return false;
    const std::optional<double> start = shared->sessionStart();
    if (!start || pts < *start) return false;
    const int64_t ticks = std::llround((pts - *start) * double(ticksPerSecond()));
    const int64_t minGapTicks = std::max<int64_t>(std::llround(kMinPictureGapSeconds * double(ticksPerSecond())), 1);
    // Closer than the gap to the picture before, this one is that picture, newer: it needs no room of its own
    // while it can take that one's place.
    const bool tooClose = lastTicks >= 0 && ticks < lastTicks + minGapTicks;
    if (!tooClose && !evenIfBusy && !hasRoom()) return false;
    auto frame = takeFrame();
    if (!frame) {
        shared->fail(frame.error());
        return false;
    }
    AVFrame* f = frame->get();
    convertToYuv420Bt709(
        picture.pixels, picture.stride, picture.order, f->width, f->height,
        Yuv420Planes{f->data[0], f->data[1], f->data[2], f->linesize[0], f->linesize[1], f->linesize[2]});
    if (tooClose && replaceNewest(*frame)) return true;
    if (!evenIfBusy && !hasRoom()) {
        recycle(std::move(*frame));
        return false;
    }
    // Too close to a picture the encoder has taken already (or one a fragment cut follows): the gap after it.
    f->pts = lastTicks = tooClose ? lastTicks + minGapTicks : ticks;
    f->pict_type = needsKeyFrame(pts) ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    queue.push({QueuedPicture{std::move(*frame)}});
    return true;
}

bool CaptureVideoInput::Impl::replaceNewest(FramePtr& frame) {
    const bool replaced = queue.changeNewest([&](Entry& newest) {
        if (newest.fragmentCut) return false;
        AVFrame* older = newest.item.frame.get();
        frame->pts = older->pts;
        frame->pict_type = older->pict_type;  // a key frame stays one
        std::swap(newest.item.frame, frame);
        return true;
    });
    if (replaced) recycle(std::move(frame));
    return replaced;
}

void CaptureVideoInput::markAsFinished() {
    impl_->finished = true;
    impl_->queue.finish();
}

std::expected<FramePtr, MediaError> CaptureVideoInput::Impl::takeFrame() {
    FramePtr frame;
    {
        std::lock_guard lock(spareMutex);
        if (!spare.empty()) {
            frame = std::move(spare.back());
            spare.pop_back();
        }
    }
    if (!frame) {
        frame = makeFrame();
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = settings.width;
        frame->height = settings.height;
        frame->color_primaries = AVCOL_PRI_BT709;
        frame->color_trc = AVCOL_TRC_BT709;
        frame->colorspace = AVCOL_SPC_BT709;
        frame->color_range = AVCOL_RANGE_MPEG;
        if (int code = av_frame_get_buffer(frame.get(), 0); code < 0)
            return std::unexpected(avError("YUV frame", code));
    }
    // The encoder copies what it keeps; this only copies if it still holds the buffer.
    if (int code = av_frame_make_writable(frame.get()); code < 0) return std::unexpected(avError("YUV frame", code));
    return frame;
}

void CaptureVideoInput::Impl::recycle(FramePtr frame) {
    std::lock_guard lock(spareMutex);
    spare.push_back(std::move(frame));
}

bool CaptureVideoInput::Impl::needsKeyFrame(double pts) {
    const double bound = double(settings.keyFrameInterval) / settings.fps;
    // Frames come only when the picture changed: this one is the key frame when the next, at the same
    // spacing as this one after the last, would come later than the bound.
    const double spacing = lastFrameTime ? pts - *lastFrameTime : 0;
    lastFrameTime = pts;
    const bool key =
        !lastKeyTime || pts - *lastKeyTime + spacing > bound || framesSinceKey + 1 >= settings.keyFrameInterval;
    if (key) {
        lastKeyTime = pts;
        framesSinceKey = 0;
    } else {
        ++framesSinceKey;
    }
    return key;
}

bool CaptureVideoInput::Impl::encode(const AVFrame* frame) {
    if (auto sent = encoder.send(frame); !sent) {
        shared->fail(sent.error());
        return false;
    }
    while (true) {
        auto received = encoder.receive(packet.get());
        if (!received) {
            shared->fail(received.error());
            return false;
        }
        if (!*received) return true;
        if (!writeHeld(packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts)) return false;
        av_packet_move_ref(held.get(), packet.get());
        holding = true;
    }
}

bool CaptureVideoInput::Impl::writeHeld(std::optional<int64_t> until) {
    if (holding) {
        holding = false;
        const int64_t from = held->dts != AV_NOPTS_VALUE ? held->dts : held->pts;
        const int64_t frameTicks = std::max<int64_t>(ticksPerSecond() / std::max(settings.fps, 1), 1);
        // Within a fragment the file takes a picture's length from the next picture's time anyway; the last one
        // of a fragment lasts as long as its packet says, and the next fragment begins where that ends.
        held->duration = until && *until > from ? *until - from : frameTicks;
        if (!shared->write(held.get(), streamIndex, encoder.timeBase())) return false;
    }
    for (; cutsBehindHeld > 0; --cutsBehindHeld) shared->reachCut(streamIndex);
    return true;
}

void CaptureVideoInput::Impl::run() {
    while (std::optional<Entry> entry = queue.pop()) {
        if (entry->fragmentCut) {
            // Without frame delay every picture before the cut has its packet out by now; the last one's is
            // written, and the cut reached, once the next fragment's first picture says how long it lasts.
            if (holding)
                ++cutsBehindHeld;
            else
                shared->reachCut(streamIndex);
            continue;
        }
        QueuedPicture& item = entry->item;
        const double began = steadySeconds();
        encodeBegan = began;
        const bool encoded = shared->isWriting() && encode(item.frame.get());
        encodeBegan = 0;
        if (!encoded) return;
        const double took = steadySeconds() - began;
        const double pace = secondsPerFrame.load();
        secondsPerFrame = pace > 0 ? pace * (1 - kPaceWeight) + took * kPaceWeight : took;
        recycle(std::move(item.frame));
    }
    const auto drainBegan = std::chrono::steady_clock::now();
    if (!queue.cancelled() && shared->isWriting() && encode(nullptr)) writeHeld(std::nullopt);
    TAVIX_LOG("media", debug, "video input finished: %.3f s per frame lately, drained in %.3f s",
              secondsPerFrame.load(),
              std::chrono::duration<double>(std::chrono::steady_clock::now() - drainBegan).count());
}

}  // namespace tavix::media
