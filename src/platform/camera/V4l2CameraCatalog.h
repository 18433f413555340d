// The system's cameras: the V4L2 capture nodes of the device folder, opened as V4l2CameraSource.
// Thread: any.
#pragma once

#include "platform/camera/CameraSource.h"
#include "platform/camera/V4l2Devices.h"

#include <filesystem>

namespace tavix::camera {

class V4l2CameraCatalog final : public CameraCatalog {
public:
    explicit V4l2CameraCatalog(std::filesystem::path dir = kDeviceFolder) : dir_(std::move(dir)) {}

    std::vector<CameraDevice> devices() const override { return listCaptureDevices(dir_); }
    std::expected<std::unique_ptr<CameraSource>, CameraOpenError> open(const CameraDevice& device) override;

private:
    std::filesystem::path dir_;
};

}  // namespace tavix::camera
