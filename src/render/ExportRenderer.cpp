#include "render/ExportRenderer.h"

#include "model/RecordingPackageFiles.h"
#include "platform/gl/GlContext.h"
#include "platform/gl/GlFence.h"
#include "platform/gl/GlFramebuffer.h"
#include "base/log/Log.h"
#include "platform/media/Demuxer.h"
#include "platform/media/PrefetchingFrameReader.h"
#include "platform/media/VideoWriter.h"
#include "render/ExportAudioStage.h"
#include "render/ExportDestination.h"
#include "render/FrameTexture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>

namespace tavix {
namespace {

using media::PrefetchingFrameReader;
using media::VideoFrame;
using media::VideoWriter;

// The source reader on screen.mov; a file without a video track is told apart from one that cannot be read.
std::expected<std::unique_ptr<PrefetchingFrameReader>, ExportError> openScreen(const std::filesystem::path& movie) {
    auto demuxer = media::Demuxer::open(movie);
    if (!demuxer) return std::unexpected(ExportError::platform("无法打开 screen.mov：" + demuxer.error().message));
    if (demuxer->findStream(media::TrackKind::video) < 0) return std::unexpected(ExportError::noVideoTrack());
    auto reader = PrefetchingFrameReader::open(movie);
    if (!reader) return std::unexpected(ExportError::readerFailed(reader.error().message));
    return std::move(*reader);
}

media::VideoWriterSettings writerSettings(const ExportSettings& settings, const std::filesystem::path& file, int width,
                                          int height) {
    media::VideoWriterSettings w;
    w.path = file;
    const bool mov = settings.format == ExportSettings::Format::mov;
    w.container = mov ? media::Container::mov : media::Container::mp4;
    w.video.codec = mov ? media::VideoCodec::hevc : media::VideoCodec::h264;
    w.video.width = width;
    w.video.height = height;
    w.video.fps = static_cast<int>(settings.fps);
    w.video.bitRate = settings.bitsPerSecond(width, height);
    w.video.keyFrameInterval = static_cast<int>(std::min<int64_t>(2 * settings.fps, std::numeric_limits<int>::max()));
    w.pixelOrder = media::PixelOrder::rgba;  // what the read-back gives without swizzling
    w.rowsBottomUp = true;
    return w;
}

// Where an export's own thread spends its time, for the log: waiting for decoded frames, uploading
// them, drawing, reading back, and waiting for the encoder.
struct StageTimes {
    using Clock = std::chrono::steady_clock;
    double source = 0, upload = 0, draw = 0, readBack = 0, encoderWait = 0;
    Clock::time_point mark = Clock::now();
    void add(double& stage) {
        const auto now = Clock::now();
        stage += std::chrono::duration<double>(now - mark).count();
        mark = now;
    }
};

// The picture as GL reads it back, bottom row first, straight into the encoder's buffer (the writer
// turns it upright while converting).
void readBottomUp(const gl::GlFramebuffer& framebuffer, media::RgbaImage& picture) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer.id());
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels.data());
}

RgbaFrame asFrame(const media::RgbaImage& image) {
    return RgbaFrame{image.width, image.height, image.stride(), image.pixels.data(), nullptr};
}

}  // namespace

std::unique_ptr<ExportRenderer> ExportRenderer::create(std::unique_ptr<PreviewRenderer> renderer) {
    if (!renderer || !renderer->ownContext()) return nullptr;
    return std::unique_ptr<ExportRenderer>(new ExportRenderer(std::move(renderer)));
}

void ExportRenderer::cancel() {
    std::lock_guard lock(cancelLock_);
    cancelled_ = true;
}

bool ExportRenderer::isCancelled() const {
    std::lock_guard lock(cancelLock_);
    return cancelled_;
}

std::expected<void, ExportError> ExportRenderer::checkFrameRate(int64_t fps) {
    if (fps > 0 && fps <= std::numeric_limits<int32_t>::max()) return {};
    return std::unexpected(ExportError::refused("帧率无效（" + std::to_string(fps) + "），无法导出"));
}

std::optional<int64_t> ExportRenderer::frameCount(double duration, int64_t fps) {
    const double frames = std::round(duration * static_cast<double>(fps));  // halves away from zero
    if (std::isnan(frames) || frames >= 2147483648.0) return std::nullopt;
    return std::max<int64_t>(1, static_cast<int64_t>(std::max(frames, 0.0)));
}

std::expected<void, ExportError> ExportRenderer::exportVideo(const RecordingProject& project,
                                                             const ExportSettings& settings,
                                                             const std::filesystem::path& destination,
                                                             const Progress& progress) {
    // Refusals come before any file is opened or written.
    if (auto fps = checkFrameRate(settings.fps); !fps) return std::unexpected(fps.error());
    if (auto checked = checkDestination(destination, project.url); !checked) return std::unexpected(checked.error());
    const double fps = static_cast<double>(settings.fps);
    const double duration = project.recordingDuration();
    const std::optional<int64_t> frames = frameCount(duration, settings.fps);
    if (!frames) return std::unexpected(ExportError::refused("录制时长无效，无法导出"));
    const int64_t frameTotal = *frames;

    auto reader = openScreen(project.url / package::kScreenFile);
    if (!reader) return std::unexpected(reader.error());
    const media::VideoTrackInfo& track = (*reader)->info();
    const ExportSettings::PixelSize size = settings.outputSize(track.width, track.height);
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);

    gl::ScopedCurrent current(*renderer_->ownContext());
    if (!current.ok()) return std::unexpected(ExportError::platform("无法使用导出的 OpenGL 上下文"));
    // Two of each, used in turn, so the GPU draws one frame while the previous one is read back and the
    // next source picture is uploaded: neither has to wait for a picture the GPU is still working on.
    std::array<std::optional<gl::GlFramebuffer>, 2> targets;
    for (auto& target : targets) {
        auto made = gl::GlFramebuffer::create(width, height);
        if (!made) return std::unexpected(ExportError::writerFailed("分配输出缓冲失败"));
        target.emplace(std::move(*made));
    }
    std::array<FrameTexture, 2> sources;  // made and dropped while the context is current

    // Declared before the writer, so the writer has stopped by the time its file is removed.
    TemporaryExportFile video(hiddenSibling(destination, ".tavix-video-", fileExtension(settings.format)));
    auto started = VideoWriter::start(writerSettings(settings, video.path(), width, height));
    if (!started) return std::unexpected(ExportError::writerFailed(started.error().message));
    VideoWriter& writer = **started;

    const int64_t bitRate = settings.bitsPerSecond(width, height);
    TAVIX_LOG("export", info, "export start %ldx%ld@%ld bitrate=%ld", long(width), long(height), long(settings.fps),
              long(bitRate));
    const ContentRect rect = renderer_->contentRect(width, height);

    std::optional<media::MediaError> readFailure;
    auto nextSample = [&]() -> std::optional<VideoFrame> {
        if (readFailure) return std::nullopt;
        auto sample = (*reader)->next();
        if (!sample) {
            readFailure = sample.error();
            return std::nullopt;
        }
        return std::move(*sample);
    };
    std::optional<VideoFrame> pending = nextSample();
    const double sourceOrigin = pending ? pending->ptsSeconds : 0;
    std::optional<VideoFrame> currentImage;
    size_t sourceSlot = 0;  // the texture holding currentImage once uploaded
    bool uploaded = false;
    const auto stopCancelled = [&] {
        writer.cancel();
        return std::unexpected(ExportError::cancelled());
    };
    const auto waitForWriter = [&]() -> std::expected<void, ExportError> {
        while (!writer.isReadyForMoreMediaData()) {
            if (isCancelled()) return stopCancelled();
            std::this_thread::sleep_for(std::chrono::milliseconds(kWriterPollMs));
        }
        return {};
    };

    int64_t appended = 0;
    int64_t writtenAsIs = 0;  // frames whose screen picture went into the target unchanged
    StageTimes times;
    // The frame drawn last and not yet read back: its target and its output index.
    struct Drawn {
        size_t target;
        int64_t index;
        gl::GlFence done;  // signalled once the frame is drawn: its read-back need not wait for the next one
    };
    std::optional<Drawn> drawn;
    const auto appendDrawn = [&]() -> std::expected<void, ExportError> {
        media::RgbaImage picture = writer.makePicture();
        drawn->done.wait();
        readBottomUp(*targets[drawn->target], picture);
        times.add(times.readBack);
        if (auto added = writer.append(std::move(picture), appended); !added)
            return std::unexpected(
                ExportError::writerFailed(added.error().message.empty() ? "append 失败" : added.error().message));
        ++appended;
        times.add(times.encoderWait);
        if (appended % kProgressEveryFrames == 0 && progress)
            progress(std::min(1.0, static_cast<double>(drawn->index) / static_cast<double>(frameTotal)));
        drawn.reset();
        return {};
    };

    for (int64_t i = 0; i < frameTotal; ++i) {
        if (isCancelled()) return stopCancelled();
        const double t = static_cast<double>(i) / fps;
        times.mark = StageTimes::Clock::now();
        while (pending && std::max(0.0, pending->ptsSeconds - sourceOrigin) <= t + kSampleTolerance) {
            if (currentImage) (*reader)->recycle(std::move(*currentImage));
            currentImage = std::move(pending);
            uploaded = false;
            pending = nextSample();
        }
        if (!currentImage) continue;  // nothing to show yet: this output frame is left out
        times.add(times.source);

        if (auto ready = waitForWriter(); !ready) return ready;
        times.add(times.encoderWait);

        const CameraPose pose = renderer_->exportPose(t);
        const CameraPose previous =
            renderer_->settings().motionBlurEnabled ? renderer_->exportPose(std::max(0.0, t - 1 / fps)) : pose;
        const size_t target = drawn ? 1 - drawn->target : 0;
        const media::RgbaImage& picture = currentImage->image;
        // When the camera shows the picture unchanged it goes straight into the target, which spares the
        // rasteriser the whole-output pass.
        if (renderer_->drawsPictureAsIs(pose, previous, rect, picture.width, picture.height, width, height) &&
            renderer_->writePictureAsIs(*targets[target], asFrame(picture))) {
            ++writtenAsIs;
            times.add(times.upload);
            targets[target]->bind();
            renderer_->encodeOverlays(pose, rect, t, width, height);
        } else {
            if (!uploaded) {
                sourceSlot = 1 - sourceSlot;  // not the texture the frame still being drawn samples
                if (!sources[sourceSlot].upload(asFrame(picture)))
                    return std::unexpected(ExportError::writerFailed("创建 OpenGL 纹理失败"));
                uploaded = true;
            }
            times.add(times.upload);
            targets[target]->bind();
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            const RgbaFrame pixels = asFrame(picture);
            renderer_->encodeFrame(sources[sourceSlot].texture(), pose, previous, t, rect, width, height, &pixels);
        }
        gl::GlFence done = gl::GlFence::insert();  // the GPU starts on this frame while the previous one is read back
        times.add(times.draw);
        if (drawn)
            if (auto added = appendDrawn(); !added) return added;
        drawn = Drawn{target, i, std::move(done)};
    }
    if (drawn) {
        if (auto ready = waitForWriter(); !ready) return ready;
        if (auto added = appendDrawn(); !added) return added;
    }

    TAVIX_LOG("export", debug,
              "export thread: source %.2fs upload %.2fs draw %.2fs read-back %.2fs encoder %.2fs; %ld of %ld frames "
              "written as they are",
              times.source, times.upload, times.draw, times.readBack, times.encoderWait, long(writtenAsIs),
              long(appended));
    if (isCancelled()) return stopCancelled();
    if (readFailure) {
        writer.cancel();
        return std::unexpected(
            ExportError::readerFailed(readFailure->message.empty() ? "读取中断" : readFailure->message));
    }
    if (auto finished = writer.finish(); !finished)
        return std::unexpected(
            ExportError::writerFailed(finished.error().message.empty() ? "收尾失败" : finished.error().message));

    const RendererSettings& mix = renderer_->settings();
    if (auto moved = muxAudio({&project, video.path(), destination, settings.format, mix.systemVolume, mix.micVolume});
        !moved)
        return std::unexpected(moved.error());
    video.keep();
    if (progress) progress(1.0);
    TAVIX_LOG("export", info, "export done frames=%ld → %s", long(appended), destination.filename().c_str());
    return {};
}

}  // namespace tavix
