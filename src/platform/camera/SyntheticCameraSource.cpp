#include "platform/camera/SyntheticCameraSource.h"

#include "base/concurrency/HostClock.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

namespace tavix::camera {
namespace {

// B, G, R, A of the eight bars: white, yellow, cyan, green, magenta, red, blue, grey.
constexpr std::array<std::array<uint8_t, 4>, 8> kBars{{{235, 235, 235, 255},
                                                       {16, 235, 235, 255},
                                                       {235, 235, 16, 255},
                                                       {16, 235, 16, 255},
                                                       {235, 16, 235, 255},
                                                       {16, 16, 235, 255},
                                                       {235, 16, 16, 255},
                                                       {128, 128, 128, 255}}};
// How far the bars move from one frame to the next, in pixels: motion that an encoder must follow.
constexpr int kShiftPerFrame = 8;

// Fills the bytes with noise that differs from frame to frame (xorshift64 seeded by the index), opaque.
void fillNoise(uint8_t* pixels, size_t bytes, int index) {
    uint64_t state = 0x9E3779B97F4A7C15ull * uint64_t(index + 1);
    for (size_t i = 0; i + 8 <= bytes; i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const uint64_t opaque = state | 0xFF000000FF000000ull;  // the fourth byte of each pixel
        std::memcpy(pixels + i, &opaque, 8);
    }
}

}  // namespace

SyntheticCameraSource::SyntheticCameraSource(SyntheticCameraSettings settings, std::function<void(double)> onDelivered)
    : settings_(settings), onDelivered_(std::move(onDelivered)) {}

SyntheticCameraSource::~SyntheticCameraSource() { stopRunning(); }

void SyntheticCameraSource::drawPattern(int index, int darkFrames, CameraFrame& frame) {
    if (index < darkFrames) {
        std::fill(frame.pixels.begin(), frame.pixels.end(), uint8_t(0));
        for (size_t i = 3; i < frame.pixels.size(); i += 4) frame.pixels[i] = 255;
        return;
    }
    const int barWidth = std::max(1, frame.width / int(kBars.size()));
    uint8_t* row0 = frame.pixels.data();
    for (int x = 0; x < frame.width; ++x) {
        const int bar = ((x + index * kShiftPerFrame) / barWidth) % int(kBars.size());
        std::memcpy(row0 + x * 4, kBars[bar].data(), 4);
    }
    for (int y = 1; y < frame.height; ++y)
        std::memcpy(row0 + size_t(y) * frame.bytesPerRow, row0, size_t(frame.width) * 4);
    // A band of sensor-like noise across the middle quarter, so the encoder spends a camera's bit rate.
    const int bandTop = frame.height * 3 / 8;
    const int bandRows = frame.height / 4;
    fillNoise(row0 + size_t(bandTop) * frame.bytesPerRow, size_t(bandRows) * frame.bytesPerRow, index);
}

void SyntheticCameraSource::startRunning(FrameHandler onFrame) {
    if (thread_.joinable()) return;
    thread_ = std::thread([this, onFrame = std::move(onFrame)] { deliver(onFrame); });
    pthread_setname_np(thread_.native_handle(), "tavix.synthcam");
}

void SyntheticCameraSource::stopRunning() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SyntheticCameraSource::deliver(const FrameHandler& onFrame) {
    const double start = hostNow();
    const double interval = settings_.fps > 0 ? 1.0 / settings_.fps : 1.0;
    for (int index = 0; !settings_.frameCount || index < *settings_.frameCount; ++index) {
        {
            // Frame i is due at start + i / fps: a late frame does not delay the ones after it.
            std::unique_lock lock(mutex_);
            const double due = start + index * interval;
            while (!stopping_ && hostNow() < due) wake_.wait_for(lock, std::chrono::duration<double>(due - hostNow()));
            if (stopping_) return;
        }
        std::shared_ptr<CameraFrame> frame = pool_.take(settings_.width, settings_.height);
        drawPattern(index, settings_.darkFrames, *frame);
        frame->pts = hostNow();
        if (onDelivered_) onDelivered_(frame->pts);
        onFrame(std::move(frame));
    }
}

std::vector<CameraDevice> SyntheticCameraCatalog::devices() const {
    std::vector<CameraDevice> devices;
    for (const Camera& camera : cameras_) devices.push_back(camera.device);
    return devices;
}

std::expected<std::unique_ptr<CameraSource>, CameraOpenError> SyntheticCameraCatalog::open(const CameraDevice& device) {
    const auto camera =
        std::find_if(cameras_.begin(), cameras_.end(), [&](const Camera& c) { return c.device == device; });
    if (camera == cameras_.end())
        return std::unexpected(
            CameraOpenError{CameraOpenError::Reason::failed, "无法打开摄像头 " + device.path + "：没有这个设备"});
    if (camera->busy)
        return std::unexpected(
            CameraOpenError{CameraOpenError::Reason::busy, device.path + " is held by another program"});
    return std::make_unique<SyntheticCameraSource>(camera->settings, [mutex = timesMutex_, times = times_](double pts) {
        std::lock_guard lock(*mutex);
        times->push_back(pts);
    });
}

std::vector<double> SyntheticCameraCatalog::deliveredFrameTimes() const {
    std::lock_guard lock(*timesMutex_);
    return *times_;
}

}  // namespace tavix::camera
