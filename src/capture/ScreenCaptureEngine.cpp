#include "capture/ScreenCaptureEngine.h"

#include "base/concurrency/HostClock.h"
#include "base/concurrency/SerialQueue.h"
#include "base/log/Log.h"
#include "capture/CaptureGeometry.h"
#include "capture/SystemAudioSource.h"
#include "model/geometry/ScreenSpaces.h"
#include "platform/media/CaptureWriter.h"
#include "platform/media/Encoder.h"
#include "platform/media/RealTimePreset.h"
#include "platform/x11/ScreenGrabber.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

namespace tavix {
namespace {

// How long the static tail frame lasts when no later frame of any kind came.
constexpr double kTailFrameSeconds = 1.0 / 60;
// How long stop waits for the encoder to make room for the tail frame: stop waits for the encoder to
// finish anyway, and without the tail a recording of a busy machine would end early.
constexpr double kTailRoomWaitSeconds = 2.0;
// Dropped frames are logged on the 1st, 31st, 61st... drop.
constexpr int64_t kDropLogInterval = 30;

const char* const kVideoInputRefused = "writer 不接受该视频输入配置";
const char* const kSystemAudioLost =
    "系统声音在录制途中断开了（声音服务器停止，或输出设备被移除），之后的系统声音没有录下";

// The refusal's text; a picture too small for the encoder (a region or window of a few pixels) says so and
// names the smallest it takes.
std::string videoInputRefusal(const media::CaptureVideoSettings& video) {
    if (video.width >= media::kHevcSmallestSide && video.height >= media::kHevcSmallestSide) return kVideoInputRefused;
    return std::string(kVideoInputRefused) + "：" + pictureTooSmallText(video.width, video.height);
}

// screen.mov's system-audio track.
const media::CaptureAudioSettings kSystemAudio{{48000, 2, ScreenCaptureEngine::kSystemAudioBitRate}};
// The system-audio track is closed with this much silence ending with the picture: a monitor
// delivers nothing while nothing plays, and the track still lasts as long as the movie.
constexpr int kClosingSilenceFrames = 480;

media::PictureView pictureOf(const x11::ScreenImage& image) {
    return {image.pixels, image.width, image.height, image.stride, media::PixelOrder::bgra};
}

// Whether a copy of the last picture at `pts` is a picture of its own: one less than the smallest gap after the
// last would be that picture again (the writer makes the two one), and that lasts until the next picture anyway.
bool spacedFromTheLast(double pts, double lastPTS) { return pts >= lastPTS + media::kMinPictureGapSeconds; }

bool movedOrResized(const Rect& a, const Rect& b) {
    return std::abs(a.x - b.x) > 0.5 || std::abs(a.y - b.y) > 0.5 || std::abs(a.width - b.width) > 0.5 ||
           std::abs(a.height - b.height) > 0.5;
}

}  // namespace

std::string ScreenCaptureEngine::CaptureError::description() const {
    switch (kind_) {
        case Kind::displayNotFound:
            return "找不到显示器 " + std::to_string(displayID_) + "，可能已被拔出";
        case Kind::writerSetupFailed:
            return "无法创建视频写入器：" + text_;
        case Kind::noDisplayAvailable:
            return "没有可用的显示器";
        case Kind::streamFailed:
            return text_;
    }
    return text_;
}

struct ScreenCaptureEngine::State {
    std::unique_ptr<x11::ScreenGrabber> stream;
    std::unique_ptr<audio::RecordStream> systemAudio;  // corked until the screen stream runs
    std::shared_ptr<media::CaptureWriter> writer;
    media::CaptureVideoInput* videoInput = nullptr;
    media::CaptureAudioInput* audioInput = nullptr;
    bool sessionStarted = false;
    std::optional<double> firstPTS;
    std::optional<double> lastPTS;        // of the last frame appended, the tail included
    std::optional<double> fragmentBegan;  // host seconds: the first frame, then the last fragment cut
    std::optional<x11::ScreenFrame> lastCompleteBuffer;
    // The newest picture the writer had no room for. It is written as soon as there is room (at a cut and
    // at the end in any case) unless a newer one is written first: a screen that stands still after it
    // would otherwise never show it.
    std::optional<x11::ScreenFrame> heldBack;
    std::optional<double> lastAnyPTS;
    int64_t completeFrames = 0;
    int64_t idleFrames = 0;
    std::optional<Rect> firstContentRect;
    std::optional<Rect> lastContentRect;
    int64_t contentRectChanges = 0;
    std::optional<double> lastCompletePTS;
    int64_t dropped = 0;
    bool interrupted = false;
    std::optional<std::string> interruptReason;
    std::optional<std::string> systemAudioFailure;
    int64_t audioBlocks = 0;  // system-audio blocks appended
    // System audio stamped later than the newest frame: a monitored sink's sound is stamped with when it
    // will be heard, after the sink's latency. It waits until the picture has reached its time, so that
    // what is heard only after the end of the recording is left out with the picture after it.
    std::deque<audio::RecordStream::Block> pendingSound;
};

ScreenCaptureEngine::ScreenCaptureEngine() : ScreenCaptureEngine(Setup{}) {}

ScreenCaptureEngine::ScreenCaptureEngine(Setup setup)
    : setup_(std::move(setup)),
      unwritten_(std::make_shared<media::UnwrittenBytes>()),
      state_(std::make_unique<State>()),
      queue_(std::make_unique<SerialQueue>("tavix.capture")) {}

ScreenCaptureEngine::~ScreenCaptureEngine() {
    std::unique_ptr<x11::ScreenGrabber> stream;
    std::unique_ptr<audio::RecordStream> systemAudio;
    queue_->sync([&] {
        stream = std::move(state_->stream);
        systemAudio = std::move(state_->systemAudio);
    });
    if (systemAudio) systemAudio->stop();
    if (stream) stream->stop();
}

std::expected<void, ScreenCaptureEngine::CaptureError> ScreenCaptureEngine::start(const Config& config) {
    auto grabber = x11::ScreenGrabber::connect(setup_.xDisplay);
    if (!grabber) {
        TAVIX_LOG("capture", error, "no X display: %s", grabber.error().c_str());
        return std::unexpected(CaptureError::noDisplayAvailable());
    }
    const auto* window = std::get_if<CaptureScope::Window>(&config.scope.value);
    const std::optional<ScreenCaptureArea> area =
        window ? captureAreaForWindow((*grabber)->windowSystem(), window->windowID)
               : captureAreaFor(config.scope, screensOf((*grabber)->layout()));
    if (!area) return std::unexpected(CaptureError::noDisplayAvailable());
    scaleFactor_ = area->screen.backingScaleFactor;
    pixelWidth_ = area->pixelWidth;
    pixelHeight_ = area->pixelHeight;

    hasSystemAudioTrack_ = false;
    endPTS_ = std::numeric_limits<double>::infinity();
    if (auto ready = setupWriter(config); !ready) return ready;
    queue_->sync([&] { hasSystemAudioTrack_ = state_->audioInput != nullptr; });

    const Rect& grab = area->grabPixels;
    const Rect& monitor = area->screen.pixelBounds;
    x11::ScreenGrabber::StreamSettings stream{
        .area = {int(grab.x), int(grab.y), int(grab.width), int(grab.height)},
        // A window is followed wherever it goes: no monitor ends its stream. A display or a region of one ends
        // when its monitor goes, or stands elsewhere or at another size: the area grabbed is no longer its.
        .displayID = window ? std::nullopt : area->screen.displayID,
        .monitorArea = window ? std::nullopt
                              : std::optional<x11::ScreenGrabber::Area>(
                                    {int(monitor.x), int(monitor.y), int(monitor.width), int(monitor.height)}),
        .fps = int(config.fps),
        .contentRect = area->contentRect,
        .window = window ? std::optional<x11::ScreenGrabber::WindowSource>(
                               {window->windowID, {area->contentRect.width, area->contentRect.height}, scaleFactor_})
                         : std::nullopt,
        .ownWindows = setup_.ownWindows,
    };
    auto started = (*grabber)->start(
        stream,
        [this](x11::ScreenFrame frame) { queue_->async([this, frame = std::move(frame)] { handleSample(frame); }); },
        [this](const std::string& description) { handleStreamStop(description); });
    if (!started) return std::unexpected(CaptureError::streamFailed(started.error()));
    audio::RecordStream* systemAudio = nullptr;
    queue_->sync([&] {
        state_->stream = std::move(*grabber);
        systemAudio = state_->systemAudio.get();
    });
    if (systemAudio)
        if (auto running = systemAudio->start(); !running)
            TAVIX_LOG("capture", error, "system audio did not start: %s", running.error().message.c_str());
    TAVIX_LOG("capture", info, "capture started %ldx%ld@%ld cursor=separated", long(pixelWidth_), long(pixelHeight_),
              long(config.fps));
    return {};
}

std::expected<void, ScreenCaptureEngine::CaptureError> ScreenCaptureEngine::setupWriter(const Config& config) {
    std::error_code ignored;
    std::filesystem::remove(config.outputURL, ignored);
    auto made = media::makeAssetWriter(config.outputURL, media::Container::mov);
    if (!made) return std::unexpected(CaptureError::writerSetupFailed(made.error().message));
    std::shared_ptr<media::CaptureWriter> writer = std::move(*made);
    writer->setMovieFragmentInterval(setup_.movieFragmentInterval);
    writer->countUnwrittenBytesIn(unwritten_);
    // Cut here, where picture and sound up to the cut are known to be handed over, not by the first
    // packet of either after the interval.
    writer->cutFragmentsOnRequest();

    const int64_t bitRate = captureBitRate(config.bppCoefficient, pixelWidth_, pixelHeight_, config.fps);
    // A rate the encoder cannot take becomes 0, which it refuses like any other unusable setting.
    const int fps = config.fps > 0 && config.fps <= INT_MAX / 2 ? int(config.fps) : 0;
    media::CaptureVideoSettings video{
        media::VideoCodec::hevc,
        int(pixelWidth_),
        int(pixelHeight_),
        fps,
        bitRate,
        2 * fps,
        media::realTimePreset(media::VideoCodec::hevc, int(pixelWidth_), int(pixelHeight_), fps,
                              std::thread::hardware_concurrency())};
    auto videoInput = writer->addVideoInput(video);
    if (!videoInput) {
        TAVIX_LOG("capture", error, "video input refused: %s", videoInput.error().message.c_str());
        return std::unexpected(CaptureError::writerSetupFailed(videoInputRefusal(video)));
    }
    std::unique_ptr<audio::RecordStream> systemAudio;
    media::CaptureAudioInput* audioInput = nullptr;
    if (config.capturesSystemAudio) {
        // Without a source to record from, the writer is as good as refusing the audio input.
        auto source = openSystemAudio(
            [this](audio::RecordStream::Block block) {
                queue_->async([this, block = std::move(block)] { handleAudio(block); });
            },
            [this] { queue_->async([this] { noteSystemAudioLost(); }); });
        if (!source) {
            TAVIX_LOG("capture", notice, "no system audio, screen.mov gets no audio track: %s",
                      source.error().message.c_str());
        } else if (auto input = writer->addAudioInput(kSystemAudio); !input) {
            TAVIX_LOG("capture", notice, "audio input refused, screen.mov gets no audio track: %s",
                      input.error().message.c_str());
        } else {
            systemAudio = std::move(*source);
            audioInput = *input;
        }
    }

    if (!writer->startWriting()) {
        const std::optional<media::MediaError> error = writer->error();
        return std::unexpected(CaptureError::writerSetupFailed(error ? error->message : "startWriting 失败"));
    }
    queue_->sync([&] {
        *state_ = State{};
        state_->writer = writer;
        state_->videoInput = *videoInput;
        state_->systemAudio = std::move(systemAudio);
        state_->audioInput = audioInput;
    });
    TAVIX_LOG("capture", info, "writer ready bitrate=%ld bpp=%f preset=%s", long(bitRate), config.bppCoefficient,
              video.preset.c_str());
    return {};
}

void ScreenCaptureEngine::handleSample(const x11::ScreenFrame& frame) {
    State& s = *state_;
    // What the grabber saw after the stop was asked for is no part of the recording.
    if (frame.pts > endPTS_.load()) return;
    if (frame.contentRect) trackContentRect(*frame.contentRect);
    if (frame.status == x11::ScreenFrame::Status::idle) {
        if (s.sessionStarted) {
            s.lastAnyPTS = frame.pts;
            ++s.idleFrames;
            writeSoundUntil(frame.pts);
            writeHeldBack(false);
            cutFragmentIfDue(frame.pts, false);
        }
        return;
    }
    if (frame.status == x11::ScreenFrame::Status::missed) {
        // The picture changed but the frames before it still held every image: lost like a frame the
        // writer could not take.
        if (s.sessionStarted) {
            s.lastAnyPTS = frame.pts;
            writeSoundUntil(frame.pts);
            writeHeldBack(false);
            cutFragmentIfDue(frame.pts, false);
            countDropped();
        }
        return;
    }
    if (!s.videoInput || !s.writer || !frame.image) return;
    if (s.writer->status() != media::WriterStatus::writing) {
        checkWriterFailure();
        return;
    }
    if (!s.sessionStarted) {
        s.firstPTS = s.fragmentBegan = frame.pts;
        s.writer->startSession(frame.pts);
        s.sessionStarted = true;
        TAVIX_LOG("capture", info, "first frame pts=%f", frame.pts);
        if (onFirstFrame) onFirstFrame(frame.pts);
    }
    writeSoundUntil(frame.pts);
    // A new picture at a due cut begins the next fragment: then it is taken in a busy moment too.
    const bool taken = cutFragmentIfDue(frame.pts, true)
                           ? s.videoInput->appendEvenIfBusy(pictureOf(*frame.image), frame.pts)
                           : s.videoInput->append(pictureOf(*frame.image), frame.pts);
    s.lastAnyPTS = frame.pts;
    // A picture still held back is lost to this newer one, written now or held back in its place.
    if (s.heldBack) countDropped();
    s.heldBack.reset();
    if (!taken) {
        s.heldBack = frame;
        return;
    }
    noteWritten(frame);
}

void ScreenCaptureEngine::noteWritten(const x11::ScreenFrame& frame) {
    State& s = *state_;
    s.lastPTS = s.lastCompletePTS = frame.pts;
    ++s.completeFrames;
    s.lastCompleteBuffer = frame;
}

void ScreenCaptureEngine::writeHeldBack(bool evenIfBusy) {
    State& s = *state_;
    if (!s.heldBack || !s.videoInput) return;
    const media::PictureView picture = pictureOf(*s.heldBack->image);
    const bool taken = evenIfBusy ? s.videoInput->appendEvenIfBusy(picture, s.heldBack->pts)
                                  : s.videoInput->append(picture, s.heldBack->pts);
    if (!taken) return;
    noteWritten(*s.heldBack);
    s.heldBack.reset();
}

bool ScreenCaptureEngine::cutFragmentIfDue(double pts, bool newPicture) {
    State& s = *state_;
    if (!s.fragmentBegan || pts - *s.fragmentBegan < setup_.movieFragmentInterval || !s.writer || !s.videoInput ||
        !s.lastCompleteBuffer || !s.lastPTS)
        return false;
    // The last picture lasts until the cut, however long ago it came (a still screen, or one that changes
    // now and then) and however far the sound reaches: the writer makes it last until the next fragment's
    // first picture, and like the static tail it is written again a frame before the cut, so that the
    // fragment's pictures reach it (not when it came less than the smallest gap before: a picture held back,
    // or the tick before).
    writeHeldBack(true);
    const media::PictureView last = pictureOf(*s.lastCompleteBuffer->image);
    const double carried = pts - kTailFrameSeconds;
    if (spacedFromTheLast(carried, *s.lastPTS) && s.videoInput->appendEvenIfBusy(last, carried)) s.lastPTS = carried;
    // The sound heard before the cut is in the inputs (the caller wrote it); the cut waits behind it.
    s.writer->cutFragment();
    s.fragmentBegan = pts;
    // The next fragment begins with a picture at the cut, so that the picture's time runs on from it (and the
    // writer makes the cut once it has that picture).
    if (!newPicture && s.videoInput->appendEvenIfBusy(last, pts)) s.lastPTS = pts;
    return true;
}

void ScreenCaptureEngine::countDropped() {
    State& s = *state_;
    ++s.dropped;
    if (s.dropped % kDropLogInterval == 1)
        TAVIX_LOG("capture", error, "dropped %ld frames — writer 跟不上", long(s.dropped));
}

void ScreenCaptureEngine::handleAudio(const audio::RecordStream::Block& block) {
    State& s = *state_;
    // Before the first complete frame sound has no place in the movie.
    if (!s.sessionStarted || !s.audioInput) return;
    s.pendingSound.push_back(block);
    if (s.lastAnyPTS) writeSoundUntil(*s.lastAnyPTS);
}

void ScreenCaptureEngine::writeSoundUntil(double time) {
    State& s = *state_;
    const int rate = kSystemAudio.aac.sampleRate;
    while (!s.pendingSound.empty() && s.pendingSound.front().pts < time) {
        audio::RecordStream::Block& block = s.pendingSound.front();
        // A block may be long (the sound of a while the server could not hand over at once): the part
        // heard by then goes now, the rest waits.
        const double heard = (time - block.pts) * rate;
        if (heard >= block.frames()) {
            appendSound(block, block.frames());
            s.pendingSound.pop_front();
            continue;
        }
        const int frames = int(std::floor(heard));
        if (frames <= 0) return;
        appendSound(block, frames);
        block.interleaved.erase(block.interleaved.begin(),
                                block.interleaved.begin() + ptrdiff_t(frames) * block.channels);
        block.pts += double(frames) / rate;
        return;
    }
}

void ScreenCaptureEngine::appendSound(const audio::RecordStream::Block& block, int frames) {
    State& s = *state_;
    if (!s.writer || !s.audioInput->isReadyForMoreMediaData()) return;
    if (s.writer->status() != media::WriterStatus::writing) {
        checkWriterFailure();
        return;
    }
    // The input cuts the first block at the session start, so sound and picture share time 0.
    if (s.audioInput->append(block.interleaved.data(), frames, block.pts)) ++s.audioBlocks;
}

void ScreenCaptureEngine::trackContentRect(const Rect& rect) {
    State& s = *state_;
    if (!s.firstContentRect) s.firstContentRect = rect;
    if (s.lastContentRect && movedOrResized(*s.lastContentRect, rect)) ++s.contentRectChanges;
    s.lastContentRect = rect;
}

void ScreenCaptureEngine::checkWriterFailure() {
    State& s = *state_;
    if (!s.writer || s.writer->status() != media::WriterStatus::failed || s.interrupted) return;
    s.interrupted = true;
    const std::optional<media::MediaError> error = s.writer->error();
    const std::string detail = error ? error->message : "写入器异常终止";
    s.interruptReason = "录制中断：" + detail;
    TAVIX_LOG("capture", error, "writer failed: %s", detail.c_str());
    if (onInterrupt) onInterrupt(*s.interruptReason);
}

void ScreenCaptureEngine::noteSystemAudioLost() {
    State& s = *state_;
    if (!s.audioInput || s.systemAudioFailure) return;
    s.systemAudioFailure = kSystemAudioLost;
    TAVIX_LOG("capture", error, "system audio lost while recording");
    if (onSystemAudioFailure) onSystemAudioFailure(*s.systemAudioFailure);
}

void ScreenCaptureEngine::handleStreamStop(const std::string& description) {
    const std::string reason = "屏幕捕获意外停止：" + description;
    queue_->async([this, reason] {
        state_->interrupted = true;
        state_->interruptReason = reason;
        TAVIX_LOG("capture", error, "stream stopped: x11 — %s", reason.c_str());
    });
    if (onInterrupt) onInterrupt(reason);
}

void ScreenCaptureEngine::endAt(double endPTS) { endPTS_ = endPTS; }

int64_t ScreenCaptureEngine::unwrittenBytes() const { return unwritten_->bytes(); }

ScreenCaptureEngine::Report ScreenCaptureEngine::stop(std::optional<double> endPTS) {
    endPTS_ = endPTS.value_or(hostNow());
    std::unique_ptr<x11::ScreenGrabber> stream;
    std::unique_ptr<audio::RecordStream> systemAudio;
    queue_->sync([&] {
        stream = std::move(state_->stream);
        systemAudio = std::move(state_->systemAudio);
    });
    // A stream the server ended without a word reaching us before (the loss is told on the loop) is lost too.
    if (systemAudio && systemAudio->failed()) queue_->sync([&] { noteSystemAudioLost(); });
    if (systemAudio) systemAudio->stop();
    if (stream) stream->stop();
    stream.reset();
    systemAudio.reset();

    queue_->sync([&] { appendStaticTail(endPTS); });
    std::shared_ptr<media::CaptureWriter> writer;
    queue_->sync([&] { writer = state_->writer; });
    if (writer) {
        (void)writer->finishWriting();  // a failure shows in the status
        const media::WriterStatus status = writer->status();
        if (status != media::WriterStatus::completed) {
            const std::optional<media::MediaError> error = writer->error();
            queue_->sync([&] {
                if (!state_->interrupted) {
                    state_->interrupted = true;
                    state_->interruptReason =
                        "录制文件写入未完成：" + (error ? error->message : "状态 " + std::to_string(int(status)));
                }
            });
            TAVIX_LOG("capture", error, "finishWriting 未完成：status=%d err=%s", int(status),
                      error ? error->message.c_str() : "nil");
        }
        queue_->sync([&] {
            state_->writer.reset();
            state_->videoInput = nullptr;
            state_->audioInput = nullptr;
            state_->lastCompleteBuffer.reset();
            state_->heldBack.reset();
        });
    }
    Report result;
    queue_->sync([&] { result = report(); });
    return result;
}

void ScreenCaptureEngine::appendStaticTail(std::optional<double> recordingEnd) {
    State& s = *state_;
    writeHeldBack(true);
    // Also after a single complete frame: a still screen gives one, and the movie must still span the
    // recording in every player.
    if (s.lastCompleteBuffer && s.videoInput && s.firstPTS && s.lastPTS &&
        s.videoInput->waitUntilReady(kTailRoomWaitSeconds)) {
        // The last picture lasts until the end of the recording when that is known (a busy machine may
        // leave the grabber without a tick for a while before it), else until the last frame of any kind.
        // A picture lasts a frame, so the movie ends within a frame of that end.
        const double tail = recordingEnd                                 ? *recordingEnd - kTailFrameSeconds
                            : s.lastAnyPTS && *s.lastAnyPTS > *s.lastPTS ? *s.lastAnyPTS
                                                                         : *s.lastPTS + kTailFrameSeconds;
        if (spacedFromTheLast(tail, *s.lastPTS)) {
            const x11::ScreenFrame copy = retimed(*s.lastCompleteBuffer, tail);
            s.videoInput->append(pictureOf(*copy.image), copy.pts);
            s.lastPTS = tail;
        }
    }
    // Sound after the end of the recording is no part of it (the picture after it neither).
    if (s.audioInput) writeSoundUntil(endPTS_.load());
    s.pendingSound.clear();
    if (s.audioInput && s.lastPTS) {
        const std::vector<float> silence(size_t(kClosingSilenceFrames) * kSystemAudio.aac.channels, 0.0f);
        const double end = *s.lastPTS + kTailFrameSeconds;
        if (s.audioInput->isReadyForMoreMediaData() &&
            s.audioInput->append(silence.data(), kClosingSilenceFrames,
                                 end - double(kClosingSilenceFrames) / kSystemAudio.aac.sampleRate))
            ++s.audioBlocks;
    }
    if (s.videoInput) s.videoInput->markAsFinished();
    if (s.audioInput) s.audioInput->markAsFinished();
}

ScreenCaptureEngine::Report ScreenCaptureEngine::report() const {
    const State& s = *state_;
    return {s.firstPTS,           s.dropped,         s.interrupted,       s.interruptReason,  s.completeFrames,
            s.idleFrames,         s.lastCompletePTS, s.lastAnyPTS,        s.firstContentRect, s.lastContentRect,
            s.contentRectChanges, s.audioBlocks > 0, s.systemAudioFailure};
}

x11::ScreenFrame retimed(const x11::ScreenFrame& frame, double pts) {
    x11::ScreenFrame copy = frame;
    copy.pts = pts;
    return copy;
}

}  // namespace tavix
