#include "render/ExportVideoPass.h"

#include "base/log/Log.h"
#include "platform/media/MediaProblemText.h"
#include "render/ExportFrameDraw.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <thread>

namespace tavix {
namespace {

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

// What the user is told of a media error: its reason, or what failed when the code tells none. The
// technical text goes to the log.
std::string userText(const media::MediaError& error, const char* whatFailed) {
    TAVIX_LOG("export", error, "%s: %s", whatFailed, error.message.c_str());
    return media::problemText(error).value_or(whatFailed);
}

}  // namespace

void ExportVideoPass::StageTimes::add(double& stage) {
    const auto now = Clock::now();
    stage += std::chrono::duration<double>(now - mark).count();
    mark = now;
}

std::expected<std::unique_ptr<ExportVideoPass>, ExportError> ExportVideoPass::start(
    PreviewRenderer& renderer, std::unique_ptr<media::PrefetchingFrameReader> reader, const ExportSettings& settings,
    const std::filesystem::path& videoFile, int64_t frameTotal) {
    const media::VideoTrackInfo& track = reader->info();
    const ExportSettings::PixelSize size = settings.outputSize(track.width, track.height);
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    // The encoder opens on its own thread meanwhile: it needs no GL, and this thread has the framebuffers to
    // make (and the pass the backdrop to draw) while the reader decodes its first frames. Joined on every way
    // out, before the writer it made is dropped.
    std::unique_ptr<media::VideoWriter> writer;
    std::optional<media::MediaError> writerFailure;
    std::jthread opening([&writer, &writerFailure, settings = writerSettings(settings, videoFile, width, height)] {
        auto started = media::VideoWriter::start(settings);
        if (started)
            writer = std::move(*started);
        else
            writerFailure = started.error();
    });
    std::array<std::optional<gl::GlFramebuffer>, 2> targets;
    for (auto& target : targets) {
        auto made = gl::GlFramebuffer::create(width, height);
        if (!made) {
            TAVIX_LOG("export", error, "output framebuffer %dx%d: %s", width, height, made.error().message.c_str());
            return std::unexpected(ExportError::gpuFailed("写入失败：分配输出缓冲失败"));
        }
        target.emplace(std::move(*made));
    }
    renderer.keepBackdropDrawn();
    opening.join();
    if (writerFailure) return std::unexpected(ExportError::writerFailed(userText(*writerFailure, "编码器无法启动")));
    TAVIX_LOG("export", info, "export start %ldx%ld@%ld bitrate=%ld", long(width), long(height), long(settings.fps),
              long(settings.bitsPerSecond(width, height)));
    return std::unique_ptr<ExportVideoPass>(new ExportVideoPass(renderer, std::move(reader), std::move(writer),
                                                                std::move(targets), width, height,
                                                                static_cast<double>(settings.fps), frameTotal));
}

ExportVideoPass::ExportVideoPass(PreviewRenderer& renderer, std::unique_ptr<media::PrefetchingFrameReader> reader,
                                 std::unique_ptr<media::VideoWriter> writer,
                                 std::array<std::optional<gl::GlFramebuffer>, 2> targets, int width, int height,
                                 double fps, int64_t frameTotal)
    : renderer_(renderer),
      reader_(std::move(reader)),
      writer_(std::move(writer)),
      targets_(std::move(targets)),
      width_(width),
      height_(height),
      fps_(fps),
      frameTotal_(frameTotal),
      rect_(renderer.contentRect(width, height)) {
    // Drawn now, while the framebuffers are free (and the reader decodes its first frames): the workers read
    // the planes, made once.
    backdropPlanes_.planes(renderer_, *targets_[0], rect_);
    pending_ = nextSample();
    sourceOrigin_ = pending_ ? pending_->ptsSeconds : 0;
    for (int i = 0; i < kPlanesWorkers; ++i)
        planesWorkers_.push_back(std::make_unique<SerialQueue>("export-planes-" + std::to_string(i)));
}

std::optional<media::VideoFrame> ExportVideoPass::nextSample() {
    if (readFailure_) return std::nullopt;
    auto sample = reader_->next();
    if (!sample) {
        readFailure_ = sample.error();
        return std::nullopt;
    }
    return std::move(*sample);
}

bool ExportVideoPass::takeSourceFramesDueAt(double t) {
    times_.mark = StageTimes::Clock::now();
    while (pending_ && std::max(0.0, pending_->ptsSeconds - sourceOrigin_) <= t + kSampleTolerance) {
        if (currentPlanes_) retiredPlanes_.push_back(std::move(currentPlanes_));
        if (current_) {
            givePlanesBack(*current_);
            reader_->recycle(std::move(*current_));
        }
        current_ = std::move(pending_);
        uploaded_ = false;
        // Shared with the workers filling frames from them, which may outlive the frame on show.
        if (current_->planes.width > 0)
            currentPlanes_ = std::make_shared<media::I420Image>(std::move(current_->planes));
        pending_ = nextSample();
    }
    times_.add(times_.source);
    return current_.has_value();
}

void ExportVideoPass::givePlanesBack(media::VideoFrame& frame) {
    // Owners are added and dropped on this thread only: a count of one means no frame reads them any more.
    const auto unused =
        std::find_if(retiredPlanes_.begin(), retiredPlanes_.end(),
                     [](const std::shared_ptr<media::I420Image>& planes) { return planes.use_count() == 1; });
    if (unused == retiredPlanes_.end()) return;
    frame.planes = std::move(**unused);
    retiredPlanes_.erase(unused);
}

void ExportVideoPass::waitForEncoderRoom() {
    writer_->waitForRoom();
    times_.add(times_.encoderWait);
}

std::expected<void, ExportError> ExportVideoPass::drawFrame(int64_t index, double t, const Progress& progress) {
    const CameraPose pose = renderer_.exportPose(t);
    const CameraPose previous =
        renderer_.settings().motionBlurEnabled ? renderer_.exportPose(std::max(0.0, t - 1 / fps_)) : pose;
    // Where the decoded planes came, they stand in for the RGBA picture (of their size) until a path draws it.
    const bool hasPlanes = currentPlanes_ != nullptr;
    const int pictureWidth = hasPlanes ? currentPlanes_->width : current_->image.width;
    const int pictureHeight = hasPlanes ? currentPlanes_->height : current_->image.height;
    const FramePathChoice choice =
        chooseFramePath(renderer_, pose, previous, rect_, pictureWidth, pictureHeight, width_, height_, hasPlanes);
    ++framesByPath_[choice.why];
    if (choice.path == FramePath::planes || choice.path == FramePath::placed) {
        startPlanesFrame(choice, index, pose, t);
        times_.add(times_.draw);
        return {};
    }
    if (current_->image.width == 0 && hasPlanes) {
        makePictureFromPlanes();
        times_.add(times_.upload);
    }
    const RgbaFrame picture = asFrame(current_->image);
    // The overlays of the planes frames in hand come before this frame's.
    while (!drawn_.empty() && std::any_of(drawn_.begin(), drawn_.end(), [](const Drawn& d) { return !!d.planes; }))
        if (auto appended = appendOldestDrawn(progress); !appended) return appended;
    const size_t target = drawn_.empty() ? 0 : 1 - drawn_.back().target;
    // Uploaded once per source picture, into the texture the frame still being drawn does not sample.
    const auto pictureTexture = [&]() -> gl::GlTexture* {
        if (!uploaded_) {
            sourceSlot_ = 1 - sourceSlot_;
            if (!sources_[sourceSlot_].upload(picture)) return nullptr;
            uploaded_ = true;
        }
        times_.add(times_.upload);
        return sources_[sourceSlot_].texture();
    };
    if (!drawExportFrame(renderer_, *targets_[target], choice, picture, pictureTexture, pose, previous, t, rect_))
        return std::unexpected(ExportError::gpuFailed("写入失败：创建 OpenGL 纹理失败"));
    drawn_.push_back(Drawn{target, index, gl::GlFence::insert(), nullptr});
    times_.add(times_.draw);
    return {};
}

void ExportVideoPass::makePictureFromPlanes() {
    media::RgbaImage& image = current_->image;
    const media::I420Image& planes = *currentPlanes_;
    image.width = planes.width;
    image.height = planes.height;
    image.pixels.resize(static_cast<size_t>(image.stride()) * static_cast<size_t>(image.height));
    toRgba_.convertBt709Limited(planes.y.data(), planes.width, planes.u.data(), planes.chromaWidth(), planes.v.data(),
                                planes.chromaWidth(), planes.width, planes.height, image.pixels.data(), image.stride());
}

void ExportVideoPass::startPlanesFrame(const FramePathChoice& choice, int64_t index, const CameraPose& pose, double t) {
    auto frame = std::make_unique<PlanesFrame>();
    frame->picture = currentPlanes_;
    frame->output = writer_->makePlanes();
    frame->pose = pose;
    frame->t = t;
    // Made when the pass started; unchanged from then on.
    const media::I420Image* beneath =
        choice.path == FramePath::placed ? &backdropPlanes_.planes(renderer_, *targets_[0], rect_) : nullptr;
    auto filled = std::make_shared<std::promise<void>>();
    frame->filled = filled->get_future();
    // Consecutive frames go to different workers, so they are filled at once.
    planesWorkers_[static_cast<size_t>(index) % planesWorkers_.size()]->async(
        [choice, beneath, frame = frame.get(), filled] {
            fillExportPlanes(choice, *frame->picture, beneath ? *beneath : *frame->picture, frame->output);
            filled->set_value();
        });
    drawn_.push_back(Drawn{0, index, gl::GlFence(), std::move(frame)});
}

bool ExportVideoPass::oldestIsDue() const {
    const Drawn& oldest = drawn_.front();
    if (!oldest.planes) return drawn_.size() >= 2;
    if (oldest.planes->overlaid || drawn_.size() > static_cast<size_t>(kPlanesFramesInHand)) return true;
    // Waiting for a batch of filled frames: their overlays are drawn in one go.
    if (drawn_.size() < static_cast<size_t>(kOverlayBatch)) return false;
    return std::all_of(drawn_.begin(), drawn_.begin() + kOverlayBatch, [](const Drawn& d) {
        return d.planes && d.planes->filled.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
}

bool ExportVideoPass::drawOldestOverlays() {
    // Which frames go together depends on their order only, never on which workers are done: where a patch
    // sits in the target moves its anti-aliased edges by a level, and an export comes out the same every time.
    std::vector<OverlayFrame> batch;
    for (Drawn& d : drawn_) {
        if (!d.planes || batch.size() == static_cast<size_t>(kOverlayBatch)) break;
        d.planes->filled.wait();
        batch.push_back(OverlayFrame{&d.planes->output, d.planes->pose, d.planes->t});
        d.planes->overlaid = true;
    }
    times_.add(times_.planesWait);
    // Every frame before these is handed over: the framebuffers are free.
    const bool drawn = overlayPatches_.draw(renderer_, *targets_[0], batch, rect_);
    times_.add(times_.overlays);
    return drawn;
}

std::expected<void, ExportError> ExportVideoPass::appendPreviousFrame(const Progress& progress) {
    while (!drawn_.empty() && oldestIsDue())
        if (auto appended = appendOldestDrawn(progress); !appended) return appended;
    return {};
}

std::expected<void, ExportError> ExportVideoPass::appendOldestDrawn(const Progress& progress) {
    Drawn& oldest = drawn_.front();
    std::expected<void, media::MediaError> added;
    if (oldest.planes) {
        PlanesFrame& frame = *oldest.planes;
        if (!frame.overlaid && !drawOldestOverlays())
            return std::unexpected(ExportError::gpuFailed("写入失败：画面尺寸与输出不符"));
        added = writer_->append(std::move(frame.output), appended_);
    } else {
        media::RgbaImage picture = writer_->makePicture();
        oldest.done.wait();
        readBottomUp(*targets_[oldest.target], picture);
        times_.add(times_.readBack);
        added = writer_->append(std::move(picture), appended_);
    }
    if (!added) return std::unexpected(ExportError::writerFailed(userText(added.error(), "编码中断")));
    ++appended_;
    times_.add(times_.encoderWait);
    if (appended_ % kProgressEveryFrames == 0 && progress)
        progress(std::min(1.0, static_cast<double>(oldest.index) / static_cast<double>(frameTotal_)));
    drawn_.pop_front();
    return {};
}

std::expected<void, ExportError> ExportVideoPass::finish(const Progress& progress) {
    while (!drawn_.empty()) {
        waitForEncoderRoom();
        if (auto added = appendOldestDrawn(progress); !added) return added;
    }
    TAVIX_LOG("export", debug,
              "export thread: source %.2fs upload %.2fs draw %.2fs read-back %.2fs planes wait %.2fs overlays %.2fs "
              "encoder %.2fs",
              times_.source, times_.upload, times_.draw, times_.readBack, times_.planesWait, times_.overlays,
              times_.encoderWait);
    for (const auto& [why, frames] : framesByPath_)
        TAVIX_LOG("export", debug, "export frames: %ld, %.*s", long(frames), int(why.size()), why.data());
    if (readFailure_) {
        writer_->cancel();
        return std::unexpected(ExportError::readerFailed(userText(*readFailure_, "screen.mov 读取中断")));
    }
    if (auto finished = writer_->finish(); !finished)
        return std::unexpected(ExportError::writerFailed(userText(finished.error(), "视频文件收尾失败")));
    return {};
}

void ExportVideoPass::cancel() { writer_->cancel(); }

}  // namespace tavix
