// "--camera-check": whether this user may use the cameras, and which cameras there are. When access
// is not there it asks again (a new probe, waited for at most requestWait) and says how that went.
// Always ends with 0: it reports, it does not judge.
// Thread: main thread, synchronous; the probes run on threads of their own.
#pragma once

#include "platform/camera/CameraDevice.h"

#include <functional>
#include <vector>

namespace tavix::cli {

struct CameraCheckSystem {
    // Whether the cameras may be used; asked on a thread of its own, so one that hangs is left behind.
    std::function<bool()> cameraAccess;
    std::function<std::vector<camera::CameraDevice>()> cameras;
    double probeWait = 1;     // seconds the first answer is waited for; none by then: "未询问"
    double requestWait = 30;  // seconds the renewed request is waited for; none by then: no result line

    // This machine's: the permission manager's camera probe and the camera recorder's cameras.
    static CameraCheckSystem system();
};

// Prints the report; gives the exit code (always 0).
int runCameraCheck(const CameraCheckSystem& system);

}  // namespace tavix::cli
