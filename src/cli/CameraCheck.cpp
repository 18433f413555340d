/*
 * Prints the camera access report. runCameraCheck asks for access once and waits at most
 * probeWait, prints the status, and lists the cameras. If access was not granted, it asks again
 * and waits at most requestWait. The access probe and the camera listing come in through
 * CameraCheckSystem. system() fills them with this machine's probe and cameras, and cameraCheck
 * runs the report with them.
 */
#include "cli/CameraCheck.h"

#include "base/concurrency/DetachedAnswer.h"
#include "base/concurrency/HostClock.h"
#include "capture/CameraRecorder.h"
#include "capture/PermissionManager.h"
#include "cli/Commands.h"
#include "cli/ReportOutput.h"

#include <optional>
#include <string>

namespace tavix::cli {
namespace {

using Status = PermissionManager::Status;

const char* statusName(Status status) {
    switch (status) {
        case Status::granted:
            return "已授权";
        case Status::denied:
            return "已拒绝";
        case Status::notDetermined:
            return "未询问";
        case Status::unavailable:  // the camera probe never answers so; the sound server's statuses do
            return "暂不可用";
    }
    // This line is reached only for a value outside the enumeration.
    return "未询问";
}

// The access probe's answer, waited for up to `seconds`; nothing when it did not come by then.
std::optional<bool> askCameraAccess(const std::function<bool()>& probe, double seconds) {
    DetachedAnswer<bool> answer(probe);
    return answer.waitUntil(hostNow() + seconds);
}

}  // namespace

CameraCheckSystem CameraCheckSystem::system() {
    CameraCheckSystem system;
    system.cameraAccess = PermissionManager::Probes::system().camera;
    system.cameras = [] { return CameraRecorder().availableCameras(); };
    // requestWait keeps its default of 30 seconds.
    system.probeWait = PermissionManager::kProbeTimeout;
    return system;
}

int runCameraCheck(const CameraCheckSystem& system) {
    const std::optional<bool> allowed = askCameraAccess(system.cameraAccess, system.probeWait);
    // No answer in time maps to notDetermined, true to granted and false to denied.
    // Status::unavailable is never produced here.
    const Status status = !allowed ? Status::notDetermined : *allowed ? Status::granted : Status::denied;
    printLine(std::string("摄像头权限：") + statusName(status));

    const std::vector<camera::CameraDevice> devices = system.cameras();
    printLine("可用设备 " + std::to_string(devices.size()) + " 个：");
    for (const camera::CameraDevice& device : devices) printLine("  · " + device.name + "  [" + device.bus + "]");

    if (status != Status::granted) {
        printLine("\n请求授权中…");
        // If the renewed probe does not answer within requestWait, nothing is printed after the
        // request line.
        if (const std::optional<bool> renewed = askCameraAccess(system.cameraAccess, system.requestWait))
            printLine(*renewed ? "  → 已授权" : "  → 被拒绝");
    }
    // The result is 0 whatever the status or the number of cameras.
    return 0;
}

int cameraCheck() { return runCameraCheck(CameraCheckSystem::system()); }

}  // namespace tavix::cli
