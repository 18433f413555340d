/*
 * Lists a folder's video capture nodes and tells whether a permission refusal is what keeps this
 * user from them. Every call opens the nodes afresh.
 */
#include "platform/camera/V4l2Devices.h"

#include "base/log/Log.h"
#include "platform/camera/V4l2Node.h"

#include <cerrno>
#include <cstring>

namespace tavix::camera {

std::vector<CameraDevice> listCaptureDevices(const std::filesystem::path& dir) {
    std::vector<CameraDevice> devices;
    for (const std::filesystem::path& node : videoNodes(dir)) {
        NodeFd fd = openNode(node);
        if (!fd) {
            TAVIX_LOG("camera", info, "%s left out: %s", node.c_str(), std::strerror(errno));
            continue;
        }
        const auto capability = queryCapability(fd.get());
        // Unlike V4l2CameraSource::open, streaming support is not required to be listed.
        if (!capability || !capability->videoCapture) continue;
        devices.push_back(CameraDevice{node.string(), capability->card, busType(capability->busInfo)});
    }
    return devices;
}

bool cameraAccessAllowed(const std::filesystem::path& dir) {
    int refused = 0;
    for (const std::filesystem::path& node : videoNodes(dir)) {
        NodeFd fd = openNode(node);
        if (!fd) {
            if (errno == EACCES || errno == EPERM) ++refused;
            continue;
        }
        const auto capability = queryCapability(fd.get());
        if (capability && capability->videoCapture) return true;
    }
    if (refused > 0) TAVIX_LOG("permissions", notice, "camera refused: %d video node(s) cannot be opened", refused);
    // Example: video0 refused with EACCES and video1 opening but not capturing give false. Without
    // the refusal they give true.
    return refused == 0;
}

}  // namespace tavix::camera
