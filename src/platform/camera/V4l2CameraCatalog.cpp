/*
 * Opens system cameras as V4l2CameraSource, passing on their open error unchanged.
 */
#include "platform/camera/V4l2CameraCatalog.h"

#include "platform/camera/V4l2CameraSource.h"

namespace tavix::camera {

std::expected<std::unique_ptr<CameraSource>, CameraOpenError> V4l2CameraCatalog::open(const CameraDevice& device) {
    auto source = V4l2CameraSource::open(device);
    if (!source) return std::unexpected(source.error());
    // Converts the concrete source to the CameraSource interface.
    return std::unique_ptr<CameraSource>(std::move(*source));
}

}  // namespace tavix::camera
