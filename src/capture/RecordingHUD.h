// The floating recording panel and the round camera panel shown while a recording runs. show puts the
// application's other windows away (and remembers them) and hands the screen to the program being
// recorded; hide brings the windows back. One shared instance for the process.
//
// While they are shown, a panel that no longer stands wholly on a monitor (one was removed, or changed its area)
// goes back to its place on the main screen.
//
// Before a panel is mapped, and after one has moved, the desktop is taken as a still (PanelBackdrop) that the
// recording paints where the panels stand. When show has put windows away, the recording panel is mapped
// kSettleBeforeStill later, once they have left the screen (a window manager and a compositor take them
// away in their own time), so that neither they nor the panel are in that still.
//
// Thread: main thread only (the panels are windows of this process).
// Owns: both panels and the list of windows it hid; the session, the shortcut settings and the camera
// recorder are the caller's and must outlive the panels (until hide).
#pragma once

#include "capture/FloatingPanel.h"
#include "capture/PanelBackdrop.h"
#include "capture/PanelPlacement.h"
#include "model/Geometry.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWindow>
#include <chrono>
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
    static constexpr std::chrono::milliseconds kSettleBeforeStill{150};
    // A moved panel's new place is taken as a still once it has stood still this long.
    static constexpr std::chrono::milliseconds kStillAfterMove{300};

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

    // The launch arguments whose "--hud-demo" moves the panel to the top left: the process's unless the
    // application hands in the ones it was started with.
    void setLaunchArguments(QStringList arguments) { launchArguments_ = std::move(arguments); }

    // Shown from show on, also while the panel waits to be mapped.
    bool isShown() const { return panel_ != nullptr; }
    bool isCameraShown() const { return cameraPanel_ != nullptr; }
    // The windows of the panels, for tests and the capture's checks; null when not shown.
    QWindow* panelWindow() const;
    QWindow* cameraPanelWindow() const;
    RecordingPanelModel* panelModel() const { return panelModel_.get(); }
    // The windows show hid and hide will bring back, in order.
    std::vector<QWindow*> hiddenWindows() const;

    // Where a panel stands on the main screen (KeyWindow.h), in root pixels, given the process arguments (the
    // demo argument moves the recording panel to the top left); sized by the ratio Qt draws it with there.
    static Rect placement(PanelSpot spot, const QStringList& arguments);

private:
    RecordingHUD();

    void makePanel(RecordingSession& session, ShortcutSettings* shortcuts, std::function<void()> stop);
    // Whether it put any window away.
    bool hideOtherWindows();
    void mapPanel();
    // The panels' windows where they stand now, root pixels.
    std::vector<Rect> panelFrames() const;
    void watchMoves(QWindow& window);
    void watchMonitors();
    // Puts a panel that does not stand wholly on a monitor back at its place on the main screen.
    void keepPanelsOnMonitors();
    void activateTarget(std::optional<std::int32_t> targetPid);

    std::unique_ptr<RecordingPanelModel> panelModel_;
    std::unique_ptr<FloatingPanel> panel_;
    std::unique_ptr<CameraPreviewModel> cameraModel_;
    std::unique_ptr<FloatingPanel> cameraPanel_;
    PanelBackdrop backdrop_;
    QTimer mapDelay_;         // the settle before the panel is mapped
    QTimer moveDelay_;        // the pause after a move before the still is taken again
    QTimer monitorsChanged_;  // coalesces the changes of one monitor change
    std::vector<QPointer<QWindow>> hidden_;
    std::optional<QStringList> launchArguments_;
};

}  // namespace tavix
