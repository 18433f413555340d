/*
 * Runs the process's one recording HUD: the floating recording panel and the camera preview panel.
 * show builds the panel once, hides the application's other top-level windows, brings the target
 * process's window forward and maps the panel, after a delay when windows were just hidden. Each
 * map, and each move once it has settled, takes the desktop backdrop again. Single-shot timers
 * merge bursts of moves and of monitor changes; a panel that no longer stands whole on a usable
 * area goes back to its spot. hide tears the panels down and shows the hidden windows again.
 */
#include "capture/RecordingHUD.h"

#include "base/log/Log.h"
#include "capture/CameraPreviewModel.h"
#include "capture/CameraRecorder.h"
#include "capture/KeyWindow.h"
#include "capture/PanelEngine.h"
#include "capture/RecordingPanelModel.h"
#include "capture/ScreenPixelMapping.h"
#include "model/geometry/ScreenSpaces.h"
#include "platform/x11/OwnPanels.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <utility>

namespace tavix {

RecordingHUD& RecordingHUD::shared() {
    // Never destroyed: its windows must not outlive the application object at exit.
    static RecordingHUD* hud = new RecordingHUD;
    return *hud;
}

RecordingHUD::RecordingHUD() {
    // Postpones the first map after windows were hidden; mapPanel stops it when it is called
    // directly.
    mapDelay_.setSingleShot(true);
    mapDelay_.setInterval(kSettleBeforeStill);
    QObject::connect(&mapDelay_, &QTimer::timeout, [this] { mapPanel(); });
    moveDelay_.setSingleShot(true);
    moveDelay_.setInterval(kStillAfterMove);
    // Fires kStillAfterMove after the last x or y change, since each change restarts the
    // single-shot timer; nothing is taken once the recording panel is gone.
    QObject::connect(&moveDelay_, &QTimer::timeout, [this] {
        if (panel_) backdrop_.retake(panelFrames());
    });
    monitorsChanged_.setSingleShot(true);
    // Interval 0: all geometry signals from one event-loop pass lead to a single check.
    monitorsChanged_.setInterval(0);
    QObject::connect(&monitorsChanged_, &QTimer::timeout, [this] { keepPanelsOnMonitors(); });
    watchMonitors();
}

void RecordingHUD::watchMonitors() {
    auto* application = qGuiApp;
    if (!application) return;
    const auto watch = [this](QScreen* screen) {
        // A change to either the full or the available geometry restarts the same timer.
        for (auto changed : {&QScreen::geometryChanged, &QScreen::availableGeometryChanged})
            QObject::connect(screen, changed, &monitorsChanged_, qOverload<>(&QTimer::start));
    };
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    // Screens added later get the same watch and trigger a check at once.
    QObject::connect(application, &QGuiApplication::screenAdded, &monitorsChanged_, [this, watch](QScreen* screen) {
        watch(screen);
        monitorsChanged_.start();
    });
    QObject::connect(application, &QGuiApplication::screenRemoved, &monitorsChanged_, qOverload<>(&QTimer::start));
}

void RecordingHUD::keepPanelsOnMonitors() {
    const std::vector<Screen> monitors = screens(panelDesktop().windows());
    const std::optional<Rect> workArea = x11::currentWorkArea();
    const auto standsWhole = [&](const Rect& frame) {
        return std::any_of(monitors.begin(), monitors.end(), [&](const Screen& monitor) {
            // A frame counts as whole only when clipping it to some monitor's usable area leaves
            // it unchanged, so a panel straddling two monitors is moved.
            return intersectionOf(PanelPlacement::usableArea(monitor.pixelBounds, workArea), frame) == frame;
        });
    };
    // launchArguments_, when set, is used instead of the process's own arguments when choosing the
    // spot.
    const QStringList arguments = launchArguments_.value_or(QCoreApplication::arguments());
    for (auto [shown, spot] : {std::pair{panel_.get(), PanelSpot::bottomCentre},
                               std::pair{cameraPanel_.get(), PanelSpot::cameraBottomLeft}}) {
        if (!shown || !shown->window().isVisible()) continue;
        const Rect frame = rootPixelsOf(shown->window().frameGeometry(), shown->window());
        if (standsWhole(frame)) continue;
        // The panel returns to its default spot, not merely to the nearest place inside a monitor.
        const Rect to = placement(spot, arguments);
        TAVIX_LOG("capture", info, "a panel at %.0f,%.0f is off the monitors; it goes back to %.0f,%.0f", frame.x,
                  frame.y, to.x, to.y);
        shown->place(to);
    }
}

Rect RecordingHUD::placement(PanelSpot spot, const QStringList& arguments) {
    const std::optional<Screen> main = currentMainScreen(panelDesktop().windows());
    // Without a main screen, the frame sits at the origin of an empty area at scale 1.
    if (!main) return PanelPlacement::frame(spot, Rect{}, 1.0);
    // The demo argument changes only the recording panel's spot.
    if (spot == PanelSpot::bottomCentre && arguments.contains(QString::fromLatin1(kDemoArgument)))
        spot = PanelSpot::demoTopLeft;
    const Rect area = PanelPlacement::usableArea(main->pixelBounds, x11::currentWorkArea());
    // In pixels of the ratio Qt draws the panel with there, so that all of its content fits.
    return PanelPlacement::frame(spot, area, pixelRatioFor(main->pixelBounds));
}

void RecordingHUD::makePanel(RecordingSession& session, ShortcutSettings* shortcuts, std::function<void()> stop) {
    // Called on every show; a panel made earlier is kept, with its first model, session and stop.
    if (panel_) return;
    panelModel_ =
        std::make_unique<RecordingPanelModel>(session, shortcuts, panelDesktop().keyLayout(), std::move(stop));
    panel_ = std::make_unique<FloatingPanel>(
        "capture/RecordingPanel.qml", panelModel_.get(),
        placement(PanelSpot::bottomCentre, launchArguments_.value_or(QCoreApplication::arguments())),
        FloatingPanel::Outline::roundedRect, kPanelCornerRadius);
    watchMoves(panel_->window());
}

void RecordingHUD::show(std::optional<std::int32_t> targetPid, RecordingSession& session, ShortcutSettings* shortcuts,
                        std::function<void()> stop) {
    // Read before makePanel, since panel_ is always set after it.
    const bool making = !panel_;
    makePanel(session, shortcuts, std::move(stop));
    const bool hidAny = hideOtherWindows();
    activateTarget(targetPid);
    if (!making) {
        // An existing panel is only raised; it is neither mapped again nor is the backdrop
        // retaken.
        panel_->raise();
    } else if (hidAny) {
        // Windows were just hidden, so the still and the map wait kSettleBeforeStill.
        mapDelay_.start();
    } else {
        mapPanel();
    }
}

void RecordingHUD::mapPanel() {
    mapDelay_.stop();
    // A panel that is already visible is left alone, so a late timeout never maps it twice.
    if (!panel_ || panel_->window().isVisible()) return;
    // Taken before show, so the panel is not yet in the still; panelFrames still lists the camera
    // panel if it is visible.
    backdrop_.retake(panelFrames());
    panel_->show();
}

bool RecordingHUD::hideOtherWindows() {
    const QWindow* panel = panelWindow();
    const QWindow* camera = cameraPanelWindow();
    bool hidAny = false;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // The panels and windows already hidden are skipped; hidAny reports only windows hidden by
        // this call.
        if (window == panel || window == camera || !window->isVisible()) continue;
        // Windows an earlier show hid stay in the list: they must come back too.
        if (std::find(hidden_.begin(), hidden_.end(), window) == hidden_.end()) hidden_.emplace_back(window);
        window->hide();
        hidAny = true;
    }
    return hidAny;
}

std::vector<Rect> RecordingHUD::panelFrames() const {
    std::vector<Rect> frames;
    for (const FloatingPanel* shown : {panel_.get(), cameraPanel_.get()}) {
        if (!shown || !shown->window().isVisible()) continue;
        frames.push_back(rootPixelsOf(shown->window().frameGeometry(), shown->window()));
    }
    return frames;
}

void RecordingHUD::watchMoves(QWindow& window) {
    for (auto changed : {&QWindow::xChanged, &QWindow::yChanged})
        QObject::connect(&window, changed, &moveDelay_, [this] {
            // Moves while no panel is visible start no retake.
            if (!panelFrames().empty()) moveDelay_.start();
        });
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
    // Does nothing without a running camera, or when a camera panel is already there.
    if (!runningCamera || !runningCamera->isRunning() || cameraPanel_) return;
    // No arguments are passed, as only the recording panel has a demo spot.
    const Rect frame = placement(PanelSpot::cameraBottomLeft, {});
    // The model gets the pixel ratio of the place where the panel's frame lies.
    cameraModel_ = std::make_unique<CameraPreviewModel>(*runningCamera, pixelRatioFor(frame));
    cameraPanel_ = std::make_unique<FloatingPanel>("capture/CameraPreviewCard.qml", cameraModel_.get(), frame,
                                                   FloatingPanel::Outline::circle, 0);
    watchMoves(cameraPanel_->window());
    // Taken before the camera panel appears, so the still shows the desktop beneath its place.
    backdrop_.retake(panelFrames());
    cameraPanel_->show();
}

void RecordingHUD::hide() {
    mapDelay_.stop();
    moveDelay_.stop();
    // The timers are stopped and the still withdrawn first, so no pending timeout retakes it after
    // the panels are gone.
    backdrop_.forget();
    // The windows go at once; the models follow them once control is back in the event loop.
    cameraPanel_.reset();
    if (cameraModel_) {
        // Stopped at once, while deletion waits for the event loop.
        cameraModel_->stop();
        cameraModel_.release()->deleteLater();
    }
    panel_.reset();
    if (panelModel_) panelModel_.release()->deleteLater();
    const std::vector<QPointer<QWindow>> windows = std::move(hidden_);
    // clear() leaves the moved-from list in a defined, empty state for the next show.
    hidden_.clear();
    for (const QPointer<QWindow>& window : windows) {
        // A window destroyed while hidden reads as null through its QPointer and is skipped.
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
    // Windows destroyed meanwhile are left out.
    for (const QPointer<QWindow>& window : hidden_)
        if (window) windows.push_back(window);
    return windows;
}

}  // namespace tavix
