#include "capture/RecordingHUD.h"

#include "capture/CameraRecorder.h"

namespace tavix {

RecordingHUD& RecordingHUD::shared() {
    static RecordingHUD hud;
    return hud;
}

void RecordingHUD::show(std::optional<std::int32_t>, RecordingSession&, ShortcutSettings*, std::function<void()> stop) {
    stop_ = std::move(stop);
    shown_ = true;
}

void RecordingHUD::hide() {
    cameraShown_ = false;
    shown_ = false;
    stop_ = nullptr;
}

void RecordingHUD::showCameraPreview(CameraRecorder* runningCamera) {
    if (runningCamera == nullptr || cameraShown_) return;
    cameraShown_ = true;
}

bool RecordingHUD::isShown() const { return shown_; }

}  // namespace tavix
