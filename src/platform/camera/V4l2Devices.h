// The system's cameras: V4L2 nodes that capture video, and whether this user may open them (what
// stands for the camera permission of other desktops).
// Thread: any; each call looks at the nodes afresh (a camera may come or go at any time).
#pragma once

#include "platform/camera/CameraDevice.h"

#include <filesystem>
#include <vector>

namespace tavix::camera {

// Where the system keeps its device nodes.
inline const std::filesystem::path kDeviceFolder = "/dev";

// The nodes of dir that this user can open and that capture video (single-planar), in node order;
// each named by its driver's card and typed by its bus.
std::vector<CameraDevice> listCaptureDevices(const std::filesystem::path& dir = kDeviceFolder);

// False only when this user is refused a video node (permission) and no node opens as a capture node:
// cameras are there but closed to us. No nodes at all, or only nodes that are not cameras, is not a
// refusal.
bool cameraAccessAllowed(const std::filesystem::path& dir = kDeviceFolder);

}  // namespace tavix::camera
