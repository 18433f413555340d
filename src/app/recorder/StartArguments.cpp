/*
 * Narrows the page's wishes down to what the session is asked to record. Each stream passes only
 * if its wish is set and chipAvailable allows it. Microphone and system audio get one extra pass:
 * a status of unavailable while the sound server is unreachable.
 */
#include "app/recorder/StartArguments.h"

#include "app/recorder/CameraModeSetting.h"
#include "app/recorder/CaptureChipRules.h"

namespace tavix::app {

StartArguments startArgumentsFor(const StartWishes& wishes, const StartPermissions& permissions) {
    using Status = PermissionManager::Status;
    const ChipPermissions chips{.microphone = permissions.microphone,
                                .camera = permissions.camera,
                                .systemAudio = permissions.systemAudio,
                                .soundServerReachable = permissions.soundServerReachable};
    // Unavailable for want of a server (not of a device on it): worth another try at the start.
    const auto serverMayBeBack = [&](Status status) {
        // Example: a microphone that is unavailable with soundServerReachable false gives true, so
        // a wished microphone is still asked for. Unavailable with the server reachable gives
        // false.
        return status == Status::unavailable && !permissions.soundServerReachable;
    };
    const auto wanted = [&](bool wish, CaptureChip chip, Status status) {
        return wish && (chipAvailable(chip, chips) || serverMayBeBack(status));
    };
    // Keyboard needs only a granted accessibility status, and the camera gets no sound-server
    // exception. The camera mode is parsed from its raw text, and the scope passes through
    // unchanged.
    return {
        .keyboard = wishes.keyboard && permissions.accessibility == Status::granted,
        .microphone = wanted(wishes.microphone, CaptureChip::microphone, permissions.microphone),
        .systemAudio = wanted(wishes.systemAudio, CaptureChip::systemAudio, permissions.systemAudio),
        .cameraMode = CameraModeSetting::modeFromRaw(wishes.cameraModeRaw),
        .scope = wishes.scope,
        .camera = wishes.camera && chipAvailable(CaptureChip::camera, chips),
    };
}

}  // namespace tavix::app
