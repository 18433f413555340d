// Cameras for tests, where no real camera exists: a picture of moving colour bars with a band of noise
// (as a sensor gives it: an encoder has real work) at a chosen size and rate, optionally after a number of black frames
// (a camera whose exposure is settling) and with a last frame after which it falls silent (a camera that stops
// delivering). Thread: as CameraSource; the catalog answers from any thread.
#pragma once

#include "platform/camera/CameraFramePool.h"
#include "platform/camera/CameraSource.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace tavix::camera {

struct SyntheticCameraSettings {
    int width = 1280;
    int height = 720;
    double fps = 30;
    int darkFrames = 0;             // the first frames are black
    std::optional<int> frameCount;  // frames delivered in all; none: until stopped
};

class SyntheticCameraSource final : public CameraSource {
public:
    // onDelivered, when set, learns the time of each frame just before the frame handler gets it.
    explicit SyntheticCameraSource(SyntheticCameraSettings settings, std::function<void(double pts)> onDelivered = {});
    ~SyntheticCameraSource() override;

    void startRunning(FrameHandler onFrame) override;
    void stopRunning() override;

    // Frame `index`'s picture: black while index < darkFrames, else eight colour bars shifted by the
    // index (their green averages far above the lit threshold) with noise across the middle quarter.
    static void drawPattern(int index, int darkFrames, CameraFrame& frame);

private:
    void deliver(const FrameHandler& onFrame);

    const SyntheticCameraSettings settings_;
    const std::function<void(double)> onDelivered_;
    CameraFramePool pool_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

// A catalog of synthetic cameras; one may be marked busy, so that opening it fails as a camera held by
// another program does.
class SyntheticCameraCatalog final : public CameraCatalog {
public:
    struct Camera {
        CameraDevice device;
        SyntheticCameraSettings settings;
        bool busy = false;
    };

    explicit SyntheticCameraCatalog(std::vector<Camera> cameras) : cameras_(std::move(cameras)) {}

    std::vector<CameraDevice> devices() const override;
    std::expected<std::unique_ptr<CameraSource>, CameraOpenError> open(const CameraDevice& device) override;

    // The times of every frame this catalog's sources delivered, in delivery order.
    std::vector<double> deliveredFrameTimes() const;

private:
    const std::vector<Camera> cameras_;
    std::shared_ptr<std::mutex> timesMutex_ = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<double>> times_ = std::make_shared<std::vector<double>>();
};

}  // namespace tavix::camera
