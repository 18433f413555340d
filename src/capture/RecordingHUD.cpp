#include "capture/RecordingHUD.h"

#include "base/log/Log.h"
#include "capture/CameraPreviewModel.h"
#include "capture/CameraRecorder.h"
#include "capture/PanelEngine.h"
#include "capture/RecordingPanelModel.h"
#include "model/geometry/ScreenSpaces.h"
#include "platform/x11/OwnPanels.h"

#include <QGuiApplication>
#include <algorithm>

namespace tavix {

RecordingHUD& RecordingHUD::shared() {
    // Never destroyed: its windows must not outlive the application object at exit.
    static RecordingHUD* hud = new RecordingHUD;
    return *hud;
}

Rect RecordingHUD::placement(PanelSpot spot, const QStringList& arguments) {
    const DesktopLayout layout = panelDesktop().windows().layout();
    const std::vector<Screen> screens = screensOf(layout);
    if (screens.empty()) return PanelPlacement::frame(spot, Rect{}, 1.0);
    if (spot == PanelSpot::bottomCentre && arguments.contains(QString::fromLatin1(kDemoArgument)))
        spot = PanelSpot::demoTopLeft;
    const Rect area = PanelPlacement::usableArea(screens.front().pixelBounds, x11::currentWorkArea());
    return PanelPlacement::frame(spot, area, screens.front().backingScaleFactor);
}

void RecordingHUD::makePanel(RecordingSession& session, ShortcutSettings* shortcuts, std::function<void()> stop) {
    if (panel_) return;
    panelModel_ =
        std::make_unique<RecordingPanelModel>(session, shortcuts, panelDesktop().keyLayout(), std::move(stop));
    panel_ = std::make_unique<FloatingPanel>("capture/RecordingPanel.qml", panelModel_.get(),
                                             placement(PanelSpot::bottomCentre, QCoreApplication::arguments()),
                                             FloatingPanel::Outline::roundedRect, kPanelCornerRadius);
    panel_->show();
}

void RecordingHUD::show(std::optional<std::int32_t> targetPid, RecordingSession& session, ShortcutSettings* shortcuts,
                        std::function<void()> stop) {
    makePanel(session, shortcuts, std::move(stop));
    hideOtherWindows();
    activateTarget(targetPid);
    panel_->raise();
}

void RecordingHUD::hideOtherWindows() {
    const QWindow* panel = panelWindow();
    const QWindow* camera = cameraPanelWindow();
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window == panel || window == camera || !window->isVisible()) continue;
        // Windows an earlier show hid stay in the list: they must come back too.
        if (std::find(hidden_.begin(), hidden_.end(), window) == hidden_.end()) hidden_.emplace_back(window);
        window->hide();
    }
}

void RecordingHUD::activateTarget(std::optional<std::int32_t> targetPid) {
    if (!targetPid) return;
    const std::optional<std::vector<DesktopWindow>> windows = panelDesktop().windows().windows();
    if (!windows) return;
    // The list runs front to back: the first window of the process is its topmost.
    const auto target = std::find_if(windows->begin(), windows->end(),
                                     [&](const DesktopWindow& window) { return window.pid == targetPid; });
    if (target == windows->end()) {
        TAVIX_LOG("capture", info, "no window of process %d to bring forward", int(*targetPid));
        return;
    }
    x11::activateWindow(target->id);
}

void RecordingHUD::showCameraPreview(CameraRecorder* runningCamera) {
    if (!runningCamera || !runningCamera->isRunning() || cameraPanel_) return;
    const Rect frame = placement(PanelSpot::cameraBottomLeft, {});
    cameraModel_ = std::make_unique<CameraPreviewModel>(*runningCamera, qGuiApp->devicePixelRatio());
    cameraPanel_ = std::make_unique<FloatingPanel>("capture/CameraPreviewCard.qml", cameraModel_.get(), frame,
                                                   FloatingPanel::Outline::circle, 0);
    cameraPanel_->show();
}

void RecordingHUD::hide() {
    cameraPanel_.reset();
    cameraModel_.reset();
    panel_.reset();
    panelModel_.reset();
    const std::vector<QPointer<QWindow>> windows = std::move(hidden_);
    hidden_.clear();
    for (const QPointer<QWindow>& window : windows) {
        if (!window) continue;
        window->show();
        window->raise();
        window->requestActivate();
    }
}

QWindow* RecordingHUD::panelWindow() const { return panel_ ? &panel_->window() : nullptr; }
QWindow* RecordingHUD::cameraPanelWindow() const { return cameraPanel_ ? &cameraPanel_->window() : nullptr; }

std::vector<QWindow*> RecordingHUD::hiddenWindows() const {
    std::vector<QWindow*> windows;
    for (const QPointer<QWindow>& window : hidden_)
        if (window) windows.push_back(window);
    return windows;
}

}  // namespace tavix
