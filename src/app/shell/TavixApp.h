// The windowed application: owns the long-lived shared objects, the QML engine and the single main window.
//
// Construction builds the objects strictly in this order (each with its starting values): the permission
// statuses (refreshed at once), the recording session, the editor controller, the mark shortcuts, the export
// controller (MP4, source size, 60 fps, coefficient 0.08, idle), the scope selection (whole display), the
// capture toggles (from the user's settings) and the editor's interface state (reading "--open"). They live
// for the whole process; every window gets these same instances.
//
// The main window ("Tavix", 1060x720 centred on the primary screen's work area, at least 860x640, dark; on a
// smaller work area as large as it holds, its title bar and tabs on it) shows qml/app/Main.qml around a fresh
// RootView; its monitor is the main screen (capture/KeyWindow.h). Once shown it stays wholly on a monitor that
// exists (MainWindowKeeper). Closing it keeps the process and drops the
// window with its root view; showMainWindow makes a new one (a second launch asks for that through
// SingleInstance, and is told that a recording runs while the recording panel keeps the window away).
//
// quit() is the one way out (Ctrl+Q, SIGTERM/SIGINT/SIGHUP, relaunch): a running export is cancelled, a
// recording that is starting or running is stopped first, as the stop button stops it, and waited for however
// long its last writes take, so its package is complete (the editor does not open it: the application ends);
// the open recording's edits are saved; then the event loop ends. A signal that the main thread cannot take up
// within kUnansweredQuitGrace ends the process there, and so does one whose quit has not ended the process within
// kSignalQuitDeadline (main.cpp), both counted outside a recording: while one is being made or finished the
// application holds them off (QuitSignals::DeadlineHold), and they count again once it is finished. edit.json is
// written whole or not at all, so the one on disk stays whole. A second signal ends the process at once (the
// recording keeps its whole fragments and the meta.json of its start, as after a crash). A process that ends
// through exit() while it records (Qt's X connection broke: the display went away at logout) finishes the
// recording first (RecordingSession::finishNow).
//
// Thread: main thread; a QGuiApplication must exist.
#pragma once

#include "app/shell/AppObjects.h"
#include "base/concurrency/QuitSignals.h"
#include "base/settings/SettingsStore.h"
#include "editor/dialogs/QuickSaveFileChooser.h"
#include "platform/desktop/SingleInstance.h"

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QQmlEngine;
class QSize;

namespace tavix::app {

class RootView;

class TavixApp : public QObject {
    Q_OBJECT

public:
    // The main window's first size and its smallest, in logical pixels.
    static constexpr int kWindowWidth = 1060, kWindowHeight = 720;
    static constexpr int kMinimumWidth = 860, kMinimumHeight = 640;
    // How long the new main window waits for the window manager to tell its frame (it answers in milliseconds).
    static constexpr std::chrono::milliseconds kFrameExtentsWait{250};
    // How long quitting waits for a cancelled export to end (a recording is waited for however long it takes).
    static constexpr std::chrono::seconds kExportStopWait{3};
    // A quit signal that the main thread has not taken up within this long (held by long work, such as
    // opening a huge recording) ends the process at once: what was saved stays, the work in hand is lost.
    static constexpr std::chrono::seconds kUnansweredQuitGrace{3};
    // A quit signal ends the process within this long of its arrival, or of the end of the recording it waited
    // for, whatever holds the quit up (a save, a hostile package's teardown, memory given back slowly): what was
    // finished and saved by then stays.
    static constexpr std::chrono::seconds kSignalQuitDeadline{5};
    // How long after the new instance started a relaunch ends this one.
    static constexpr std::chrono::milliseconds kRelaunchQuitDelay{300};

    // `arguments` are the process arguments (launch flags are read from them).
    explicit TavixApp(QStringList arguments, QObject* parent = nullptr);
    ~TavixApp() override;

    AppObjects objects();
    // The names of the shared objects in the order they were made.
    const std::vector<std::string>& constructionOrder() const { return constructionOrder_; }

    // Takes part in the single instance (the primary keeps `instance` and reopens on request).
    void adoptInstance(std::unique_ptr<desktop::SingleInstance> instance);

    // Shows the main window, making it (and its root view) when there is none; raises and activates it.
    void showMainWindow();
    // A second launch asked for the window: shown as above, except while the recording panel stands, when the
    // window stays put away for the recording (it comes back when the recording ends). Says which it was.
    desktop::SingleInstance::Reopen reopen();
    QQuickWindow* mainWindow() const { return window_; }
    QQmlEngine& engine() { return *engine_; }

    // The main window was closed: playback pauses, the window goes with its root view; the application and
    // its objects stay.
    Q_INVOKABLE void mainWindowClosed();

    // Ends the application (see above).
    Q_INVOKABLE void quit();
    // Starts a new instance of the same executable (no arguments, no shell) and quits kRelaunchQuitDelay later,
    // only when it started; PermissionManager::relaunch comes here. The instance socket is released first, so
    // the new instance becomes the primary one; it is taken back when the start failed.
    Q_INVOKABLE void relaunch();
    // Whether quit() has begun.
    bool isQuitting() const { return quitting_; }
    // The executable relaunch starts instead of this one's (tests start a harmless one); empty: this one's.
    void setRelaunchProgram(QString program) { relaunchProgram_ = std::move(program); }

private:
    void stopExportAndWait();
    void stopRecordingAndWait();
    // Holds the quit signals' deadlines off while a recording is being made or finished.
    void recordingStateChanged();
    // At the process's exit(): the recording being made is finished first (main thread only).
    static void finishRecordingAtExit();
    // Sizes and places the window on the primary screen's work area (MainWindowPlacement.h), around `frame`.
    static void placeMainWindow(QQuickWindow& window, QMargins frame);

    QStringList arguments_;
    std::vector<std::string> constructionOrder_;
    settings::SettingsStore settings_;
    QuickSaveFileChooser saveChooser_;
    struct Objects;
    std::unique_ptr<Objects> objects_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<desktop::SingleInstance> instance_;
    QPointer<QQuickWindow> window_;
    QPointer<RootView> rootView_;  // the window's
    std::optional<QuitSignals::DeadlineHold> recordingUnderWay_;
    QString relaunchProgram_;
    bool relaunching_ = false;
    bool quitting_ = false;
};

}  // namespace tavix::app
