// A camera node captured through V4L2: 1280 x 720 at 30 frames a second asked (the driver may settle
// on another size), MJPEG when the camera offers it (full rate over USB 2), else YUYV; four
// memory-mapped buffers; frames converted to BGRA on the source's reading thread, each stamped with
// the driver's CLOCK_MONOTONIC time when the driver says its times are that clock, else with the
// time it was dequeued.
// Thread: as CameraSource. Owns: the open node, its mapped buffers and the reading thread.
#pragma once

#include "platform/camera/CameraFramePool.h"
#include "platform/camera/CameraPixelFormats.h"
#include "platform/camera/CameraSource.h"
#include "platform/camera/V4l2Node.h"

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <thread>
#include <vector>

namespace tavix::camera {

class V4l2CameraSource final : public CameraSource {
public:
    static constexpr int kWantedWidth = 1280;
    static constexpr int kWantedHeight = 720;
    static constexpr int kWantedFps = 30;
    // Enough for the driver to fill one while we convert another, without adding latency.
    static constexpr int kBufferCount = 4;

    // Opens the node, settles size and format and maps the buffers. Another program capturing from
    // the node makes it busy.
    static std::expected<std::unique_ptr<V4l2CameraSource>, CameraOpenError> open(const CameraDevice& device);

    ~V4l2CameraSource() override;

    void startRunning(FrameHandler onFrame) override;
    void stopRunning() override;

    int width() const { return width_; }
    int height() const { return height_; }
    CameraPixelFormat format() const { return format_; }

private:
    struct Mapping {
        void* start = nullptr;
        size_t length = 0;
    };

    V4l2CameraSource(CameraDevice device, NodeFd fd) : device_(std::move(device)), fd_(std::move(fd)) {}
    std::expected<void, CameraOpenError> configure();
    std::expected<void, CameraOpenError> mapBuffers();
    void read(const FrameHandler& onFrame);

    const CameraDevice device_;
    NodeFd fd_;
    int width_ = 0;
    int height_ = 0;
    int bytesPerLine_ = 0;
    CameraPixelFormat format_ = CameraPixelFormat::yuyv;
    std::vector<Mapping> buffers_;
    CameraFramePool pool_;
    CameraPictureConverter converter_;  // the reading thread's
    bool streaming_ = false;
    std::atomic<bool> stopping_ = false;
    std::thread reader_;
};

// A frame's host-clock time: the driver's time stamp when it is CLOCK_MONOTONIC (and set), else the
// time it was dequeued.
double captureTime(bool monotonicStamp, double stampSeconds, double dequeuedAt);

}  // namespace tavix::camera
