// The floating panel a recording runs under, as the start/stop flow uses it: shown before a start (it puts
// the application's windows away), offered the running camera's picture, hidden after a stop or a failed
// start (the windows come back). The application hands the flow the shared recording panel
// (HudRecordingPanel); tests may watch the calls through the same interface.
// Thread: main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace tavix {
class CameraRecorder;
class RecordingSession;
class ShortcutSettings;
}  // namespace tavix

namespace tavix::app {

class RecordingPanel {
public:
    virtual ~RecordingPanel() = default;
    // targetPid: the process whose window is recorded, brought to the front; stop: the panel's stop control.
    virtual void show(std::optional<std::int32_t> targetPid, RecordingSession& session, ShortcutSettings* shortcuts,
                      std::function<void()> stop) = 0;
    virtual void hide() = 0;
    // Nothing unless `camera` is running.
    virtual void showCameraPreview(CameraRecorder* camera) = 0;
};

// The application's one recording panel (RecordingHUD::shared()).
class HudRecordingPanel final : public RecordingPanel {
public:
    void show(std::optional<std::int32_t> targetPid, RecordingSession& session, ShortcutSettings* shortcuts,
              std::function<void()> stop) override;
    void hide() override;
    void showCameraPreview(CameraRecorder* camera) override;
    bool isShown() const;
};

}  // namespace tavix::app
