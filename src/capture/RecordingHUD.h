// The floating recording panel and the round camera panel shown while a recording runs. show puts the
// application's other windows away (and remembers them) and hands the screen to the program being
// recorded; hide brings the windows back. One shared instance for the process.
//
// Thread: main thread only (the panels are windows of this process).
// Owns: both panels and the list of windows it hid; the session, the shortcut settings and the camera
// recorder are the caller's and must outlive the panels (until hide).
#pragma once

#include "capture/FloatingPanel.h"
#include "capture/PanelPlacement.h"
#include "model/Geometry.h"

#include <QPointer>
#include <QStringList>
#include <QWindow>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavix {

class CameraPreviewModel;
class CameraRecorder;
class RecordingPanelModel;
class RecordingSession;
class ShortcutSettings;

class RecordingHUD {
public:
    static constexpr char kDemoArgument[] = "--hud-demo";
    static constexpr double kPanelCornerRadius = 13;

    static RecordingHUD& shared();

    // Shows the recording panel (made once; a second show keeps it), hides the application's other visible
    // windows, adding them to those an earlier show hid, then brings the target process's topmost window to
    // the front. stop: run by the panel's stop button.
    void show(std::optional<std::int32_t> targetPid, RecordingSession& session, ShortcutSettings* shortcuts,
              std::function<void()> stop);
    // Removes the camera panel, then the recording panel, and shows the windows show hid again, in the order
    // they were hidden (the last one in front and active). Safe when nothing is shown.
    void hide();
    // Shows the mirrored live picture of a running camera; nothing for nullptr, a camera that is not
    // running, or when the camera panel is already shown.
    void showCameraPreview(CameraRecorder* runningCamera);

    bool isShown() const { return panel_ != nullptr; }
    bool isCameraShown() const { return cameraPanel_ != nullptr; }
    // The windows of the panels, for tests and the capture's checks; null when not shown.
    QWindow* panelWindow() const;
    QWindow* cameraPanelWindow() const;
    RecordingPanelModel* panelModel() const { return panelModel_.get(); }
    // The windows show hid and hide will bring back, in order.
    std::vector<QWindow*> hiddenWindows() const;

    // Where a panel stands on the primary monitor, in root pixels, given the process arguments (the demo
    // argument moves the recording panel to the top left).
    static Rect placement(PanelSpot spot, const QStringList& arguments);

private:
    RecordingHUD() = default;

    void makePanel(RecordingSession& session, ShortcutSettings* shortcuts, std::function<void()> stop);
    void hideOtherWindows();
    void activateTarget(std::optional<std::int32_t> targetPid);

    std::unique_ptr<RecordingPanelModel> panelModel_;
    std::unique_ptr<FloatingPanel> panel_;
    std::unique_ptr<CameraPreviewModel> cameraModel_;
    std::unique_ptr<FloatingPanel> cameraPanel_;
    std::vector<QPointer<QWindow>> hidden_;
};

}  // namespace tavix
