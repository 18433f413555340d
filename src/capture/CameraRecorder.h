// Records a camera into the package's camera.mov (H.264 High, 1280 x 720 whatever the camera gives,
// 1,658,880 bit/s, real time) for the editor's picture-in-picture, and remembers two host-clock times
// that meta.json keeps: the first written frame's (firstFramePTS) and the first lit frame's
// (firstLitFramePTS, see isLit), so the editor can line the camera up and skip its dark start.
//
// The file is made at the first frame, through makeAssetWriter: a camera that delivers nothing before
// stop leaves no file. Frames that come while the queue still holds kMaxPendingFrames are dropped, as
// are frames the encoder cannot take at once: the camera never holds anything back. A writer that fails
// is reported once through failure() (and onFailure); the recording goes on without the camera.
// While a recording runs, latestFrame() is the picture for the recording panel's live preview.
//
// Thread: start and stop from one thread at a time (the session's), never from the queue; stop blocks
// until the file is complete. Frames are handled on the serial queue "tavix.camera", which owns the
// writer and the per-recording state; the getters read it there (meaningful after stop).
// latestFrame from any thread.
// Owns: the running camera, the writer of camera.mov and the latest frame.
#pragma once

#include "base/concurrency/SerialQueue.h"
#include "platform/camera/CameraSource.h"

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tavix {

namespace media {
class CaptureWriter;
class CaptureVideoInput;
}  // namespace media

class CameraRecorder {
public:
    struct CameraError {
        enum class Case {
            writerSetupFailed,  // "无法创建摄像头写入器：" + detail
            noDevice,           // "找不到可用的摄像头"
            cannotAddInput,     // "摄像头无法加入捕获会话（可能被其它 App 占用）"
            deviceFailed,       // the camera's own error, as it says it (detail)
        };
        Case kind = Case::noDevice;
        std::string detail;

        std::string description() const;
        bool operator==(const CameraError&) const = default;
    };

    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;
    static constexpr int64_t kBitRate = 1'658'880;
    // The rate asked of the camera, at most; a key frame every two seconds of it.
    static constexpr int kFps = 30;
    static constexpr int kKeyFrameInterval = 2 * kFps;
    // Frames waiting for the queue beyond these are late and dropped (100 ms at 30 fps).
    static constexpr int kMaxPendingFrames = 3;
    // The sampled green bytes must sum above this for a frame to be lit: a mean of 8 or more.
    static constexpr int kLitSumThreshold = 2559;

    // catalog: where cameras come from (the system's V4L2 nodes unless a test gives synthetic ones).
    explicit CameraRecorder(std::shared_ptr<camera::CameraCatalog> catalog = nullptr);
    ~CameraRecorder();
    CameraRecorder(const CameraRecorder&) = delete;
    CameraRecorder& operator=(const CameraRecorder&) = delete;

    // Set before start: told the first written frame's and the first lit frame's host times as soon as
    // they are known, on the queue.
    std::function<void(double firstFramePTS)> onFirstFrame;
    std::function<void(double firstLitFramePTS)> onFirstLitFrame;
    // Set before start: told the recording's failure (failure()) as soon as it happens, on the queue.
    std::function<void(const std::string& failure)> onFailure;

    // The cameras there are now, in the system's order.
    std::vector<camera::CameraDevice> availableCameras() const;

    // Opens the camera (the given one, else the first available), deletes any file at url and arms the
    // recorder; the capture starts on the queue and writing begins with the first frame. On failure the
    // recorder is as it was. Call after the previous recording's stop.
    std::expected<void, CameraError> start(const std::optional<camera::CameraDevice>& device,
                                           const std::filesystem::path& url);

    // Stops the camera, completes camera.mov when frames were written and releases the writer. Returns at
    // once when nothing runs.
    void stop();

    // Whether a BGRA frame shows more than darkness: the green bytes of a 16 x 20 grid sum above
    // kLitSumThreshold. A frame without a readable picture counts as lit.
    static bool isLit(const camera::CameraFrame& frame);

    // The last recording's figures; each start resets them.
    std::optional<double> firstFramePTS() const;
    std::optional<double> firstLitFramePTS() const;
    std::optional<std::string> failure() const;
    int64_t frameCount() const;

    // Whether a camera runs: from a successful start to the stop. Any thread.
    bool isRunning() const;
    // The newest frame of the running camera; null when none runs.
    std::shared_ptr<const camera::CameraFrame> latestFrame() const;

private:
    void deliver(std::shared_ptr<const camera::CameraFrame> frame);
    void handleFrame(const camera::CameraFrame& frame);
    std::expected<void, std::string> openWriter();
    void finishFile();
    // Keeps the failed writer's error (or "摄像头写入器异常终止") as the recording's failure, and logs it.
    void keepWriterFailure();
    // A copy of a field of the queue's, taken there.
    template <class T>
    T readOnQueue(const T& field) const {
        T value{};
        queue_.sync([&] { value = field; });
        return value;
    }

    const std::shared_ptr<camera::CameraCatalog> catalog_;

    // The caller's thread.
    std::shared_ptr<camera::CameraSource> source_;

    // The queue's.
    std::optional<std::filesystem::path> url_;  // set while a recording is armed
    bool writerAttempted_ = false;
    std::unique_ptr<media::CaptureWriter> writer_;
    media::CaptureVideoInput* input_ = nullptr;  // the writer's
    bool started_ = false;
    std::optional<double> firstFramePTS_;
    std::optional<double> firstLitFramePTS_;
    std::optional<std::string> failure_;
    int64_t frameCount_ = 0;
    std::vector<uint8_t> fitted_;  // a frame of another size, brought to 1280 x 720

    std::atomic<bool> running_ = false;
    std::atomic<int> pendingFrames_ = 0;
    mutable std::mutex latestMutex_;
    std::shared_ptr<const camera::CameraFrame> latest_;

    // Last, so that it goes first: its remaining tasks still find every member above.
    mutable SerialQueue queue_{"tavix.camera"};
};

}  // namespace tavix
