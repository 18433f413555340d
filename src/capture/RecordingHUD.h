// The floating recording panel and the round camera panel shown while a recording runs. show puts the
// application's other windows away (and remembers them), hide brings them back. One shared instance.
//
// Thread: main thread only (the panels are windows of this process).
// Owns: both panels and the list of windows it hid; the session, the shortcut settings and the camera
// recorder are the caller's and must outlive the panels (until hide).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace tavix {

class CameraRecorder;
class RecordingSession;
class ShortcutSettings;

class RecordingHUD {
public:
    static RecordingHUD& shared();

    // Shows the recording panel (made once), hides the application's other visible windows and brings
    // the target process's topmost window to the front. A second show keeps the windows the first one hid.
    // stop: run by the panel's stop button.
    void show(std::optional<std::int32_t> targetPid, RecordingSession& session, ShortcutSettings* shortcuts,
              std::function<void()> stop);
    // Removes the camera panel and the recording panel and brings back the windows show hid. Safe when
    // nothing is shown.
    void hide();
    // Shows the mirrored live picture of a running camera; nothing for nullptr, a camera that is not
    // running, or when the camera panel is already shown.
    void showCameraPreview(CameraRecorder* runningCamera);

    bool isShown() const;

private:
    RecordingHUD() = default;

    bool shown_ = false;
    bool cameraShown_ = false;
    std::function<void()> stop_;
};

}  // namespace tavix
