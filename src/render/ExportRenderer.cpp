/*
 * Runs a whole export of a recording. It checks the frame rate, recording, destination, camera
 * path and frame style before any file is written. It then opens the screen movie and drives an
 * ExportVideoPass frame by frame into a temporary file while the sound is premixed alongside.
 * Finally it muxes the sound in and keeps the file. Cancellation passes between threads through
 * cancelLock_: cancel sets the flag and, while a CancelWakes is alive, also asks the running
 * writer to stop; once the flag is set, any step's failure is reported as cancelled.
 */
#include "render/ExportRenderer.h"

#include "base/log/Log.h"
#include "base/text/Numbers.h"
#include "base/text/TextFormat.h"
#include "model/RecordingPackageFiles.h"
#include "platform/gl/GlContext.h"
#include "platform/media/Demuxer.h"
#include "platform/media/Encoder.h"
#include "platform/media/MediaProblemText.h"
#include "platform/media/Muxer.h"
#include "platform/media/PrefetchingFrameReader.h"
#include "platform/media/VideoWriter.h"
#include "render/ExportAudioPremixAhead.h"
#include "render/ExportAudioStage.h"
#include "render/ExportDestination.h"
#include "render/ExportVideoPass.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace tavix {
namespace {

using media::PrefetchingFrameReader;

// Why screen.mov cannot be read, for the user; the technical text goes to the log.
ExportError unreadableScreen(const media::MediaError& error) {
    // The full media error goes to the log. The user's text adds problemText's wording only when
    // there is some.
    TAVIX_LOG("export", error, "screen movie: %s", error.message.c_str());
    const std::optional<std::string> why = media::problemText(error);
    return ExportError::platform("画面文件 screen.mov 读不出来" + (why ? "（" + *why + "）" : std::string()) +
                                 "，无法导出");
}

// The source reader on screen.mov; a file without a video track is told apart from one that cannot be read.
std::expected<std::unique_ptr<PrefetchingFrameReader>, ExportError> openScreen(const std::filesystem::path& movie) {
    auto demuxer = media::Demuxer::open(movie);
    if (!demuxer) return std::unexpected(unreadableScreen(demuxer.error()));
    // A negative stream index means the file has no video stream. That case gets its own error
    // rather than the unreadable text.
    if (demuxer->findStream(media::TrackKind::video) < 0) return std::unexpected(ExportError::noVideoTrack());
    // The decoded planes instead of the RGBA picture where they qualify: most frames go to the encoder without
    // an RGBA round trip; the picture is made from them for the frames the compositor draws.
    auto reader = PrefetchingFrameReader::open(movie, 0, 0, media::FramePlanes::insteadOfThePicture);
    if (!reader) return std::unexpected(unreadableScreen(reader.error()));
    return std::move(*reader);
}

}  // namespace

std::unique_ptr<PrefetchingFrameReader> ExportRenderer::openScreenAhead(const RecordingProject& project) {
    // The error is dropped here. A null reader makes exportVideo open the movie itself and report
    // the error then.
    auto reader = openScreen(project.url / package::kScreenFile);
    return reader ? std::move(*reader) : nullptr;
}

std::unique_ptr<ExportRenderer> ExportRenderer::create(std::unique_ptr<PreviewRenderer> renderer) {
    // Export needs the renderer's own GL context; without one, no exporter is made.
    if (!renderer || !renderer->ownContext()) return nullptr;
    return std::unique_ptr<ExportRenderer>(new ExportRenderer(std::move(renderer)));
}

void ExportRenderer::cancel() {
    std::lock_guard lock(cancelLock_);
    cancelled_ = true;
    // The flag and the writer pointer are guarded by one lock. A cancel racing with CancelWakes
    // either finds the writer or is seen by CancelWakes when it registers the writer.
    if (runningWriter_) runningWriter_->requestCancel();
}

ExportRenderer::CancelWakes::CancelWakes(ExportRenderer& exporter, media::VideoWriter& writer) : exporter_(exporter) {
    std::lock_guard lock(exporter_.cancelLock_);
    exporter_.runningWriter_ = &writer;
    // A cancel that came before the writer was registered is passed on here, so it is not lost.
    if (exporter_.cancelled_) writer.requestCancel();
}

ExportRenderer::CancelWakes::~CancelWakes() {
    std::lock_guard lock(exporter_.cancelLock_);
    // Cleared when the scope ends, so cancel stops reaching this writer once the run is over.
    exporter_.runningWriter_ = nullptr;
}

bool ExportRenderer::isCancelled() const {
    std::lock_guard lock(cancelLock_);
    return cancelled_;
}

std::expected<void, ExportError> ExportRenderer::checkFrameRate(int64_t fps) {
    static_assert(kMaxFrameRate <= std::numeric_limits<int32_t>::max());
    // Accepts 1 through kMaxFrameRate. Zero, negatives and larger rates are refused, with the
    // value shown in the text.
    if (fps > 0 && fps <= kMaxFrameRate) return {};
    return std::unexpected(ExportError::refused("帧率无效（" + std::to_string(fps) + "），无法导出"));
}

std::expected<void, ExportError> ExportRenderer::checkRecording(const RecordingProject& project) {
    const double duration = project.recordingDuration();
    // Written as a negation so that NaN also fails the test and is refused.
    if (!(std::isfinite(duration) && duration > 0)) {
        // Only a length that meta.json holds is named as its.
        if (project.meta.duration && !project.screenMovieSeconds)
            return std::unexpected(ExportError::refused("meta.json 里的录制时长 duration 无效（" +
                                                        text::formatShortest(duration) + "），无法导出"));
        return std::unexpected(ExportError::refused("这段录制没有留下可以导出的长度（" +
                                                    text::formatShortest(duration) + " 秒），无法导出"));
    }
    const RecordingMeta& meta = project.meta;
    // Each side must lie within 1..kLargestScreenSide.
    const auto onAScreen = [](int64_t side) { return side > 0 && side <= kLargestScreenSide; };
    if (!onAScreen(meta.captureWidth) || !onAScreen(meta.captureHeight))
        return std::unexpected(ExportError::refused("meta.json 里的画面尺寸 captureWidth×captureHeight 无效（" +
                                                    std::to_string(meta.captureWidth) + "×" +
                                                    std::to_string(meta.captureHeight) + "），无法导出"));
    return {};
}

std::expected<void, ExportError> ExportRenderer::checkLengthBackedByMovie(double duration, double movieSeconds) {
    if (lengthBackedByMovie(duration, movieSeconds)) return {};
    return std::unexpected(ExportError::refused(
        "meta.json 里的录制时长 duration（" + text::formatShortest(duration) + " 秒）远超 screen.mov 的长度（" +
        text::formatText("%.2f", movieSeconds) + " 秒），录制包已损坏，无法导出"));
}

std::expected<void, ExportError> ExportRenderer::checkCameraPath(const RendererSettings& settings) {
    if (settings.manualZoom || !settings.cameraTrack) return {};
    const std::optional<double> unsound = settings.cameraTrack->firstUnsoundSampleTime();
    if (!unsound) return {};
    TAVIX_LOG("export", error, "camera pose at %.3fs is not finite", *unsound);
    return std::unexpected(ExportError::refused(text::formatText(
        "相机路径在 %.2fs 处算出了无效的数值（录制的事件或编辑记录里有超出范围的数），无法导出", *unsound)));
}

std::expected<void, ExportError> ExportRenderer::checkPictureRoom(const FrameStyle& frameStyle) {
    // Padding below 0.5, or a frame style that is off, leaves room for the picture; padding of 0.5
    // or more is refused.
    if (!frameStyle.enabled || frameStyle.padding < 0.5) return {};
    return std::unexpected(ExportError::refused("画框的边距 padding（" + text::formatShortest(frameStyle.padding) +
                                                "）没给画面留下地方，无法导出"));
}

std::expected<void, ExportError> ExportRenderer::checkPictureSize(const ExportSettings& settings, int64_t sourceWidth,
                                                                  int64_t sourceHeight) {
    // mov exports are checked against HEVC's limits and every other format against H.264's.
    const media::VideoCodec codec =
        settings.format == ExportSettings::Format::mov ? media::VideoCodec::hevc : media::VideoCodec::h264;
    const auto takes = [&](int64_t width, int64_t height) {
        // Sides beyond int's range are refused before the narrowing cast to int.
        constexpr int64_t kLargest = std::numeric_limits<int>::max();
        return width <= kLargest && height <= kLargest &&
               media::encoderTakesPicture(codec, int(width), int(height), settings.bitsPerSecond(width, height));
    };
    const ExportSettings::PixelSize size = settings.outputSize(sourceWidth, sourceHeight);
    if (takes(size.width, size.height)) return {};
    // The smallest square picture the encoder takes, searched in even sides as pictures have them.
    constexpr int64_t kLargestSearched = 1 << 14;
    // Tries sides 2, 4, 6 and so on up to 16384. If even the last is not taken, the text says the
    // size is not accepted instead of naming a minimum.
    int64_t side = 2;
    while (side < kLargestSearched && !takes(side, side)) side += 2;
    const std::string codecName = codec == media::VideoCodec::hevc ? "HEVC" : "H.264";
    const std::string smallest = takes(side, side)
                                     ? "至少要 " + std::to_string(side) + "×" + std::to_string(side) + " 像素"
                                     : "不接受这个画面尺寸";
    return std::unexpected(ExportError::refused("画面尺寸 " + std::to_string(size.width) + "×" +
                                                std::to_string(size.height) + " 太小，无法导出：" + codecName +
                                                " 编码器" + smallest));
}

std::optional<int64_t> ExportRenderer::frameCount(double duration, int64_t fps) {
    const double frames = std::round(duration * static_cast<double>(fps));  // halves away from zero
    // NaN, and counts of 2^31 or more, give nothing, so every count returned fits in int32.
    if (std::isnan(frames) || frames >= 2147483648.0) return std::nullopt;
    // Negative counts are clamped to zero, then every count is raised to at least one frame.
    return std::max<int64_t>(1, static_cast<int64_t>(std::max(frames, 0.0)));
}

std::expected<void, ExportError> ExportRenderer::exportVideo(const RecordingProject& project,
                                                             const ExportSettings& settings,
                                                             const std::filesystem::path& destination,
                                                             const Progress& progress,
                                                             std::unique_ptr<PrefetchingFrameReader> screen) {
    // Refusals come before any file is opened or written.
    if (auto fps = checkFrameRate(settings.fps); !fps) return std::unexpected(fps.error());
    if (auto recording = checkRecording(project); !recording) return std::unexpected(recording.error());
    // Where the file is written: the destination, or the file its link leads to.
    const auto target = checkDestination(destination, project.url);
    if (!target) return std::unexpected(target.error());
    const std::optional<int64_t> frameTotal = frameCount(project.recordingDuration(), settings.fps);
    // checkRecording has already refused non-finite and non-positive durations, so only a count
    // too large for int32 leads here.
    if (!frameTotal) return std::unexpected(ExportError::refused("录制时长无效，无法导出"));
    if (auto path = checkCameraPath(renderer_->settings()); !path) return std::unexpected(path.error());
    if (auto room = checkPictureRoom(renderer_->settings().frameStyle); !room) return std::unexpected(room.error());
    sweepAbandonedExportTemporaries(*target);

    // A reader opened ahead through openScreenAhead is used when one is given; otherwise the movie
    // is opened now.
    if (!screen) {
        auto reader = openScreen(project.url / package::kScreenFile);
        if (!reader) return std::unexpected(reader.error());
        screen = std::move(*reader);
    }
    // Checked against the movie's own picture size, so this waits until the reader is open.
    if (auto size = checkPictureSize(settings, screen->info().width, screen->info().height); !size)
        return std::unexpected(size.error());
    // Where meta.json's duration is the length (the project was loaded without a movie reader), the movie must
    // back it; a length held to the movie is the movie's already.
    if (!project.screenMovieSeconds && !lengthIsTheMovies(project.meta))
        if (auto length = checkLengthBackedByMovie(*project.meta.duration, screen->info().durationSeconds); !length)
            return std::unexpected(length.error());
    // The export's GL context stays current for the rest of this function through this scope
    // object.
    gl::ScopedCurrent current(*renderer_->ownContext());
    if (!current.ok()) return std::unexpected(ExportError::gpuFailed("无法使用导出的 OpenGL 上下文"));
    // Declared before the pass, so its writer has stopped by the time the file is removed.
    auto video = makeExportTemporary(*target, kVideoTemporaryPrefix, fileExtension(settings.format));
    if (!video) return std::unexpected(video.error());
    auto pass = ExportVideoPass::start(*renderer_, std::move(screen), settings, video->path(), *frameTotal);
    if (!pass) return std::unexpected(pass.error());
    // Registered once the pass has started; from here on, a cancel also reaches the pass's writer.
    const CancelWakes wakes(*this, (*pass)->writer());
    const RendererSettings& mix = renderer_->settings();
    const auto cancelled = [this] { return isCancelled(); };
    const ExportAudioJob audioJob{&project,         video->path(), *target,  settings.format,
                                  mix.systemVolume, mix.micVolume, cancelled};
    // The sound is mixed meanwhile for the length the video will have when every frame is appended.
    AudioPremixAhead premixAhead(audioJob, media::movieDurationSeconds(*frameTotal, settings.fps));
    // Once cancelled, whatever a step reports is the cancel.
    const auto stopped = [&](const ExportError& error) -> std::unexpected<ExportError> {
        // A failure without a cancel is passed on as it is. After a cancel, the pass is cancelled
        // and the result becomes cancelled.
        if (!isCancelled()) return std::unexpected(error);
        (*pass)->cancel();
        return std::unexpected(ExportError::cancelled());
    };

    const double fps = static_cast<double>(settings.fps);
    for (int64_t i = 0; i < *frameTotal; ++i) {
        if (isCancelled()) return stopped(ExportError::cancelled());
        // Output frame i sits at i / fps seconds: frame 45 at 30 fps is at 1.5 s.
        const double t = static_cast<double>(i) / fps;
        if (!(*pass)->takeSourceFramesDueAt(t)) continue;  // nothing to show yet: this output frame is left out
        (*pass)->waitForEncoderRoom();
        if (isCancelled()) return stopped(ExportError::cancelled());
        if (auto drawn = (*pass)->drawFrame(i, t, progress); !drawn) return stopped(drawn.error());
        if (auto appended = (*pass)->appendPreviousFrame(progress); !appended) return stopped(appended.error());
    }
    if (auto finished = (*pass)->finish(progress); !finished) return stopped(finished.error());
    // A cancel that arrives during finish is caught here, before the sound is muxed.
    if (isCancelled()) return stopped(ExportError::cancelled());

    // take() hands over the premixed sound. A mux failure while cancelling is reported as the
    // cancel.
    if (auto moved = muxAudio(audioJob, premixAhead.take()); !moved)
        return std::unexpected(isCancelled() ? ExportError::cancelled() : moved.error());
    // Reached only when the frames, the finish and the mux all succeeded. Every earlier return
    // skips keep().
    video->keep();
    if (progress) progress(1.0);
    TAVIX_LOG("export", info, "export done frames=%ld → %s", long((*pass)->framesAppended()),
              destination.filename().c_str());
    return {};
}

}  // namespace tavix
