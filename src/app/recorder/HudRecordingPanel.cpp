/*
 * Forwards each recording-panel call to the process-wide RecordingHUD, so every HudRecordingPanel
 * drives the same HUD.
 */
#include "app/recorder/RecordingPanel.h"
#include "capture/RecordingHUD.h"

namespace tavix::app {

void HudRecordingPanel::show(std::optional<std::int32_t> targetPid, RecordingSession& session,
                             ShortcutSettings* shortcuts, std::function<void()> stop) {
    // The stop callback is moved into the HUD, which holds it while the panel is shown.
    RecordingHUD::shared().show(targetPid, session, shortcuts, std::move(stop));
}

void HudRecordingPanel::hide() { RecordingHUD::shared().hide(); }

void HudRecordingPanel::showCameraPreview(CameraRecorder* camera) { RecordingHUD::shared().showCameraPreview(camera); }

bool HudRecordingPanel::isShown() const { return RecordingHUD::shared().isShown(); }

}  // namespace tavix::app
