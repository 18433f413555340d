// What a recording started from the recording page asks the session for: each side stream the user wants,
// kept only where its access is granted (key combinations need the input-event access, the microphone and
// the camera their own; system audio needs none), the editing mode from its stored text and the scope the
// selection resolves to. The display fallback and the camera device are always the defaults.
// A microphone or system audio that the last look found without a sound server is asked for all the
// same: the server may be back by now, and when it is not, the session's start says so.
// Value types; any thread.
#pragma once

#include "capture/PermissionManager.h"
#include "model/CameraMode.h"
#include "model/CaptureScope.h"

#include <QString>

namespace tavix::app {

// What the user asked for, as the page holds it.
struct StartWishes {
    bool keyboard = false;
    bool microphone = false;
    bool systemAudio = false;
    bool camera = false;
    QString cameraModeRaw;
    CaptureScope scope;
};

// The permission statuses that matter for a start.
struct StartPermissions {
    PermissionManager::Status accessibility = PermissionManager::Status::notDetermined;
    PermissionManager::Status microphone = PermissionManager::Status::notDetermined;
    PermissionManager::Status camera = PermissionManager::Status::notDetermined;
    PermissionManager::Status systemAudio = PermissionManager::Status::granted;
    bool soundServerReachable = true;
};

struct StartArguments {
    bool keyboard = false;
    bool microphone = false;
    bool systemAudio = false;
    CameraMode cameraMode = CameraMode::zoom;
    CaptureScope scope;
    bool camera = false;

    bool operator==(const StartArguments&) const = default;
};

StartArguments startArgumentsFor(const StartWishes& wishes, const StartPermissions& permissions);

}  // namespace tavix::app
