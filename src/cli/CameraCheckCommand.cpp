// "--camera-check": whether this user may use the cameras, and which cameras there are. When access
// is not there it asks again (a new probe, waited for at most kRequestWait) and says how that went.
// Always ends with 0: it reports, it does not judge.
#include "base/concurrency/DetachedAnswer.h"
#include "base/concurrency/HostClock.h"
#include "capture/PermissionManager.h"
#include "cli/Commands.h"
#include "cli/ReportOutput.h"
#include "platform/camera/V4l2Devices.h"

#include <string>

namespace tavix::cli {
namespace {

using Status = PermissionManager::Status;

// How long the answer to a renewed request is waited for.
constexpr double kRequestWait = 30;

const char* statusName(Status status) {
    switch (status) {
        case Status::granted:
            return "已授权";
        case Status::denied:
            return "已拒绝";
        case Status::notDetermined:
            return "未询问";
    }
    return "未询问";
}

// The camera probe of the permission manager, waited for up to `seconds`; nothing when it did not answer.
std::optional<bool> askCameraAccess(double seconds) {
    DetachedAnswer<bool> answer([] { return camera::cameraAccessAllowed(); });
    return answer.waitUntil(hostNow() + seconds);
}

}  // namespace

int cameraCheck() {
    const std::optional<bool> allowed = askCameraAccess(PermissionManager::kProbeTimeout);
    const Status status = !allowed ? Status::notDetermined : *allowed ? Status::granted : Status::denied;
    printLine(std::string("摄像头权限：") + statusName(status));

    const std::vector<camera::CameraDevice> devices = camera::listCaptureDevices();
    printLine("可用设备 " + std::to_string(devices.size()) + " 个：");
    for (const camera::CameraDevice& device : devices) printLine("  · " + device.name + "  [" + device.bus + "]");

    if (status != Status::granted) {
        printLine("\n请求授权中…");
        if (const std::optional<bool> renewed = askCameraAccess(kRequestWait))
            printLine(*renewed ? "  → 已授权" : "  → 被拒绝");
    }
    return 0;
}

}  // namespace tavix::cli
