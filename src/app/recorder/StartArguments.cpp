#include "app/recorder/StartArguments.h"

#include "app/recorder/CameraModeSetting.h"

namespace tavix::app {

StartArguments startArgumentsFor(const StartWishes& wishes, const StartPermissions& permissions) {
    constexpr auto granted = PermissionManager::Status::granted;
    return {
        .keyboard = wishes.keyboard && permissions.accessibility == granted,
        .microphone = wishes.microphone && permissions.microphone == granted,
        .systemAudio = wishes.systemAudio,
        .cameraMode = CameraModeSetting::modeFromRaw(wishes.cameraModeRaw),
        .scope = wishes.scope,
        .camera = wishes.camera && permissions.camera == granted,
    };
}

}  // namespace tavix::app
