/*
 * Runs one camera recording at a time. start opens a camera source, resets the per-recording state
 * on the queue and starts the capture there. The source hands each frame to deliver, which keeps
 * it as the preview frame and queues it for handleFrame unless too many frames already wait. On
 * the queue, the first frame opens the writer once per recording, and later frames set the first
 * lit time and are appended, brought to 1280 x 720 when needed. stop halts the source, completes
 * the file on the queue behind any frames still queued, and clears the preview frame.
 */
#include "capture/CameraRecorder.h"

#include "base/log/Log.h"
#include "base/text/TextFormat.h"
#include "platform/camera/CameraPictureFit.h"
#include "platform/camera/V4l2CameraCatalog.h"
#include "platform/media/CaptureWriter.h"
#include "platform/media/RealTimePreset.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

namespace tavix {
namespace {

using camera::CameraFrame;

constexpr int kGridRows = 16;
constexpr int kGridColumns = 20;

std::string optionalText(const std::optional<double>& value) { return value ? text::formatText("%f", *value) : "nil"; }

// Removes the file at path, if any; a failure only goes to the log.
void removeFile(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error) TAVIX_LOG("camera", notice, "cannot remove %s: %s", path.c_str(), error.message().c_str());
}

// Whether a new file can be made in the folder of path; the reason when not.
std::expected<void, std::string> folderTakesNewFiles(const std::filesystem::path& path) {
    // A bare file name has no parent, so the current folder is checked.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    // Making an entry in a folder needs both write and search permission.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return std::unexpected(folder.string() + ": " + std::strerror(errno));
    return {};
}

}  // namespace

std::string CameraRecorder::CameraError::description() const {
    switch (kind) {
        case Case::writerSetupFailed:
            return "无法创建摄像头写入器：" + detail;
        case Case::noDevice:
            return "找不到可用的摄像头";
        case Case::cannotAddInput:
            return "摄像头无法加入捕获会话（可能被其它 App 占用）";
        case Case::deviceFailed:
            return detail;
    }
    return detail;
}

CameraRecorder::CameraRecorder(std::shared_ptr<camera::CameraCatalog> catalog)
    : catalog_(catalog ? std::move(catalog) : std::make_shared<camera::V4l2CameraCatalog>()) {}

CameraRecorder::~CameraRecorder() {
    // source_ is set only between a successful start and stop, so a recorder never started or
    // already stopped does nothing here.
    if (source_) stop();
}

std::vector<camera::CameraDevice> CameraRecorder::availableCameras() const { return catalog_->devices(); }

std::expected<void, CameraRecorder::CameraError> CameraRecorder::start(
    const std::optional<camera::CameraDevice>& device, const std::filesystem::path& url) {
    std::optional<camera::CameraDevice> chosen = device;
    if (!chosen) {
        const auto devices = availableCameras();
        if (devices.empty()) return std::unexpected(CameraError{CameraError::Case::noDevice, {}});
        // Without a given device, the first listed one is used; an empty list fails before any
        // camera is opened.
        chosen = devices.front();
    }

    auto opened = catalog_->open(*chosen);
    if (!opened) {
        TAVIX_LOG("camera", error, "camera %s cannot be opened: %s", chosen->path.c_str(),
                  opened.error().message.c_str());
        // A busy camera maps to cannotAddInput, whose description ignores the detail; any other
        // open error passes its message on as deviceFailed.
        if (opened.error().reason == camera::CameraOpenError::Reason::busy)
            return std::unexpected(CameraError{CameraError::Case::cannotAddInput, {}});
        return std::unexpected(CameraError{CameraError::Case::deviceFailed, opened.error().message});
    }
    std::shared_ptr<camera::CameraSource> source = std::move(*opened);

    // The writer itself is made at the first frame; what can be known now is whether its file can be.
    removeFile(url);
    if (auto writable = folderTakesNewFiles(url); !writable)
        return std::unexpected(CameraError{CameraError::Case::writerSetupFailed, writable.error()});

    // This call is synchronous, so the reset is done before the capture is started below and its
    // first frame sees a clean state.
    queue_.sync([&] {
        url_ = url;
        writerAttempted_ = false;
        writer_.reset();
        input_ = nullptr;
        started_ = false;
        firstFramePTS_.reset();
        firstLitFramePTS_.reset();
        failure_.reset();
        frameCount_ = 0;
    });
    source_ = source;
    running_ = true;
    // The capture starts on the queue, and stop's empty sync waits for this task before stopping
    // the source. The callback runs deliver on the camera's thread.
    queue_.async([this, source] { source->startRunning([this](auto frame) { deliver(std::move(frame)); }); });
    TAVIX_LOG("camera", info, "camera started device=%s", chosen->name.c_str());
    return {};
}

void CameraRecorder::deliver(std::shared_ptr<const CameraFrame> frame) {
    {
        std::lock_guard lock(latestMutex_);
        // Set before the drop check, so the preview still gets the frames the recording drops.
        latest_ = frame;
    }
    // Late frames are dropped here, so the camera's own thread never waits for the queue.
    if (pendingFrames_.fetch_add(1) >= kMaxPendingFrames) {
        pendingFrames_.fetch_sub(1);
        return;
    }
    queue_.async([this, frame = std::move(frame)] {
        // Counted off as soon as its task starts, so only frames still waiting count.
        pendingFrames_.fetch_sub(1);
        handleFrame(*frame);
    });
}

void CameraRecorder::handleFrame(const CameraFrame& frame) {
    // Frames are ignored without an armed recording, that is before start or after finishFile.
    if (!url_) return;
    const double pts = frame.pts;
    if (!started_) {
        // One attempt per recording: after a failed start every frame is ignored.
        if (writerAttempted_) return;
        writerAttempted_ = true;
        if (auto opened = openWriter(); !opened) {
            failure_ = opened.error();
            TAVIX_LOG("camera", error, "camera startWriting failed: %s", failure_->c_str());
            if (onFailure) onFailure(*failure_);
            return;
        }
        writer_->startSession(pts);
        started_ = true;
        firstFramePTS_ = pts;
        if (onFirstFrame) onFirstFrame(pts);
    }
    // Compared with failure_ so the failure is reported once. Later frames pass here, may still
    // set the lit time, and stop at the status check below.
    if (writer_->status() == media::WriterStatus::failed && !failure_) {
        keepWriterFailure();
        return;
    }
    if (!firstLitFramePTS_ && isLit(frame)) {
        firstLitFramePTS_ = pts;
        if (onFirstLitFrame) onFirstLitFrame(pts);
    }
    // A frame the encoder is not ready for is dropped, not waited for.
    if (writer_->status() != media::WriterStatus::writing || !input_->isReadyForMoreMediaData()) return;

    media::PictureView picture{frame.baseAddress(), frame.width, frame.height, frame.bytesPerRow,
                               media::PixelOrder::bgra};
    if (frame.width != kWidth || frame.height != kHeight) {
        // fitted_ is reused between frames, and its rows are 1280 x 4 = 5120 bytes. A frame that
        // cannot be fitted is skipped.
        if (!camera::fitToCover(frame, kWidth, kHeight, fitted_)) return;
        picture = media::PictureView{fitted_.data(), kWidth, kHeight, kWidth * 4, media::PixelOrder::bgra};
    }
    if (picture.pixels && input_->append(picture, pts)) ++frameCount_;
}

std::expected<void, std::string> CameraRecorder::openWriter() {
    auto writer = media::makeAssetWriter(*url_, media::Container::mov);
    if (!writer) return std::unexpected(writer.error().message);
    media::CaptureVideoSettings settings;
    settings.codec = media::VideoCodec::h264;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.fps = kFps;
    settings.bitRate = kBitRate;
    settings.keyFrameInterval = kKeyFrameInterval;
    settings.preset =
        media::realTimePreset(media::VideoCodec::h264, kWidth, kHeight, kFps, std::thread::hardware_concurrency());
    auto input = (*writer)->addVideoInput(settings);
    std::optional<std::string> failed;
    if (!input) {
        TAVIX_LOG("camera", error, "camera.mov takes no video input: %s", input.error().message.c_str());
        failed = "无法添加视频输入";
    } else if (!(*writer)->startWriting()) {
        const auto error = (*writer)->error();
        failed = error ? error->message : "摄像头写入器启动失败";
    }
    if (failed) {
        // writer is an expected holding the pointer, so this destroys the writer before its file
        // is deleted.
        writer->reset();
        removeFile(*url_);  // nothing of the recording is in it
        return std::unexpected(*failed);
    }
    writer_ = std::move(*writer);
    // input_ points into the writer, so it is set and cleared together with writer_.
    input_ = *input;
    return {};
}

void CameraRecorder::stop() {
    // The camera first: after this no frame comes, and the queue holds the last ones.
    running_ = false;
    // Moving leaves source_ null, so a second stop or the destructor skips this block.
    if (std::shared_ptr<camera::CameraSource> source = std::move(source_)) {
        queue_.sync([] {});  // its start, queued by start(), has run
        source->stopRunning();
    }
    // The queue is serial, so frames queued before the source stopped are handled before the file
    // is completed.
    queue_.sync([this] { finishFile(); });
    {
        std::lock_guard lock(latestMutex_);
        latest_.reset();
    }
    TAVIX_LOG("camera", info, "camera stopped frames=%ld firstPTS=%s", long(frameCount()),
              optionalText(firstFramePTS()).c_str());
}

void CameraRecorder::finishFile() {
    // Only a writing writer is finished; a writer that failed is just released.
    if (writer_ && writer_->status() == media::WriterStatus::writing) {
        input_->markAsFinished();
        (void)writer_->finishWriting();  // a failure leaves the writer failed, kept just below
    }
    // A writer that failed after the last frame, or while completing the file: no frame would say so.
    if (writer_ && writer_->status() == media::WriterStatus::failed && !failure_) keepWriterFailure();
    writer_.reset();
    input_ = nullptr;
    url_.reset();
}

void CameraRecorder::keepWriterFailure() {
    const auto error = writer_->error();
    failure_ = error ? error->message : "摄像头写入器异常终止";
    TAVIX_LOG("camera", error, "camera writer failed: %s", failure_->c_str());
    if (onFailure) onFailure(*failure_);
}

bool CameraRecorder::isLit(const CameraFrame& frame) {
    const uint8_t* base = frame.baseAddress();
    if (!base) return true;  // a frame that cannot be read is not taken for a dark one
    int sum = 0;
    for (int r = 0; r < kGridRows; ++r) {
        // The rows are evenly spaced: for a height of 720 they are 0, 45, 90 and so on up to 675,
        // and the columns for a width of 1280 run 0, 64 and on up to 1216.
        const int64_t y = int64_t(frame.height) * r / kGridRows;
        const uint8_t* row = base + y * frame.bytesPerRow;
        for (int c = 0; c < kGridColumns; ++c) {
            const int64_t x = int64_t(frame.width) * c / kGridColumns;
            sum += row[4 * x + 1];  // green of B, G, R, A
        }
    }
    // 320 samples at a mean of 8 sum to 2560, just above 2559; the largest possible sum, 320 x 255
    // = 81,600, fits an int.
    return sum > kLitSumThreshold;
}

// Each getter waits on the queue, so it sees the effect of every frame queued before the call.
std::optional<double> CameraRecorder::firstFramePTS() const { return readOnQueue(firstFramePTS_); }
std::optional<double> CameraRecorder::firstLitFramePTS() const { return readOnQueue(firstLitFramePTS_); }
std::optional<std::string> CameraRecorder::failure() const { return readOnQueue(failure_); }
int64_t CameraRecorder::frameCount() const { return readOnQueue(frameCount_); }

bool CameraRecorder::isRunning() const { return running_; }

// Guarded by the mutex because deliver writes latest_ on the camera's thread and stop clears it.
std::shared_ptr<const CameraFrame> CameraRecorder::latestFrame() const {
    std::lock_guard lock(latestMutex_);
    return latest_;
}

}  // namespace tavix
