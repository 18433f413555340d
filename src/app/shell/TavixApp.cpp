#include "app/shell/TavixApp.h"

#include "app/library/LibraryPageSetup.h"
#include "app/recorder/MoreSettingsSetup.h"
#include "app/recorder/RecordSectionsSetup.h"
#include "app/recorder/RecorderView.h"
#include "app/recorder/RecordingPanel.h"
#include "app/shell/MainWindowKeeper.h"
#include "app/shell/MainWindowPlacement.h"
#include "app/shell/RootView.h"
#include "app/state/CaptureToggles.h"
#include "app/state/ScopeSelection.h"
#include "base/concurrency/MainThread.h"
#include "base/log/Log.h"
#include "capture/KeyWindow.h"
#include "capture/PermissionManager.h"
#include "capture/RecordingSession.h"
#include "capture/SessionDesktop.h"
#include "editor/EditorUIState.h"
#include "editor/InterfaceSetup.h"
#include "model/library/RecordingLibrary.h"
#include "model/shortcuts/ShortcutSettings.h"
#include "platform/desktop/SingleInstance.h"
#include "platform/x11/FrameExtents.h"
#include "render/ExportController.h"
#include "render/controller/PreviewController.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <cmath>
#include <cstdlib>

namespace tavix::app {

namespace {
constexpr char kMainWindowUrl[] = "qrc:/qt/qml/Tavix/app/Main.qml";

// The application whose recording a process's exit() finishes first (the one alive; none at first).
TavixApp* finishedAtExit = nullptr;
}  // namespace

struct TavixApp::Objects {
    std::unique_ptr<PermissionManager> permissions;
    std::unique_ptr<RecordingSession> session;
    std::unique_ptr<PreviewController> preview;
    std::unique_ptr<ShortcutSettings> shortcuts;
    std::unique_ptr<ExportController> exportController;
    std::shared_ptr<SessionDesktop> desktop;  // the screens and windows the scope section lists
    std::unique_ptr<ScopeSelection> scopeSel;
    std::unique_ptr<CaptureToggles> toggles;
    std::unique_ptr<EditorUIState> editorUI;
    HudRecordingPanel panel;
    std::unique_ptr<RecorderView> recorder;  // the recording flow: lives as long as the application
};

TavixApp::TavixApp(QStringList arguments, QObject* parent)
    : QObject(parent), arguments_(std::move(arguments)), objects_(std::make_unique<Objects>()) {
    auto made = [this](const char* name) { constructionOrder_.emplace_back(name); };
    Objects& o = *objects_;
    o.permissions = std::make_unique<PermissionManager>();  // refreshes at once
    o.permissions->setRelauncher([this] { relaunch(); });
    made("permissions");
    o.session = std::make_unique<RecordingSession>();
    made("session");
    o.preview = std::make_unique<PreviewController>();
    made("preview");
    o.shortcuts = std::make_unique<ShortcutSettings>(settings_);
    made("shortcuts");
    o.exportController = std::make_unique<ExportController>(saveChooser_);
    made("export");
    o.desktop = std::make_shared<SessionDesktop>(std::string());
    o.scopeSel =
        std::make_unique<ScopeSelection>(std::shared_ptr<const WindowSystem>(o.desktop, &o.desktop->windows()));
    made("scopeSel");
    o.toggles = std::make_unique<CaptureToggles>(settings_);
    made("toggles");
    o.editorUI = std::make_unique<EditorUIState>(arguments_);
    made("editorUI");
    o.recorder = std::make_unique<RecorderView>(objects(), settings_, o.panel, arguments_);

    engine_ = std::make_unique<QQmlEngine>();
    prepareInterfaceEngine(*engine_);
    prepareLibraryPage(*engine_);
    prepareRecordSections(*engine_, std::shared_ptr<const WindowSystem>(o.desktop, &o.desktop->windows()));
    registerMoreSettingsTypes();
    // Edits are saved however the event loop ends, also with no window open.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { objects_->preview->save(); });
    connect(o.session.get(), &RecordingSession::stateChanged, this, &TavixApp::recordingStateChanged);

    // Qt ends the process with exit(1) when its X connection breaks (the display went away: a logout, a crashed
    // X server), from inside the event loop, which never turns again: the recording being made is finished there,
    // before the process ends. Registered once everything the finish uses exists, so that it runs before their
    // teardown.
    finishedAtExit = this;
    static const bool registered = std::atexit(finishRecordingAtExit) == 0;
    if (!registered) TAVIX_LOG("app", error, "a recording would not be finished when the process ends by exit()");
}

TavixApp::~TavixApp() {
    if (finishedAtExit == this) finishedAtExit = nullptr;
    delete window_.data();
}

void TavixApp::finishRecordingAtExit() {
    TavixApp* app = finishedAtExit;
    if (!app || !isMainThread()) return;
    RecordingSession& session = *app->objects_->session;
    using Case = RecordingSessionState::Case;
    if (session.state().kind() != Case::recording && session.state().kind() != Case::finishing) return;
    TAVIX_LOG("app", notice, "the process ends while it records: the recording is finished first");
    // Nobody hears of it: the interface is going down with the process (its display may be gone).
    const QSignalBlocker quiet(session);
    session.finishNow();
    TAVIX_LOG("app", notice, "the recording is %s", session.state().debugText().c_str());
}

AppObjects TavixApp::objects() {
    Objects& o = *objects_;
    return {o.permissions.get(), o.session.get(),          o.preview.get(),
            o.shortcuts.get(),   o.exportController.get(), o.scopeSel.get(),
            o.toggles.get(),     o.editorUI.get(),         &RecordingLibrary::shared()};
}

void TavixApp::adoptInstance(std::unique_ptr<desktop::SingleInstance> instance) {
    instance_ = std::move(instance);
    if (instance_) instance_->setReopenHandler([this] { return reopen(); });
}

void TavixApp::showMainWindow() {
    if (!window_) {
        const AppObjects shared = objects();
        auto* root = new RootView(shared, arguments_);
        QQmlComponent component(engine_.get(), QUrl(QString::fromLatin1(kMainWindowUrl)));
        QObject* made = component.createWithInitialProperties({
            {"app", QVariant::fromValue(static_cast<QObject*>(this))},
            {"rootView", QVariant::fromValue(static_cast<QObject*>(root))},
            {"permissions", QVariant::fromValue(static_cast<QObject*>(shared.permissions))},
            {"session", QVariant::fromValue(static_cast<QObject*>(shared.session))},
            {"preview", QVariant::fromValue(static_cast<QObject*>(shared.preview))},
            {"shortcuts", QVariant::fromValue(static_cast<QObject*>(shared.shortcuts))},
            {"exportController", QVariant::fromValue(static_cast<QObject*>(shared.exportController))},
            {"scopeSel", QVariant::fromValue(static_cast<QObject*>(shared.scopeSel))},
            {"toggles", QVariant::fromValue(static_cast<QObject*>(shared.toggles))},
            {"editorUI", QVariant::fromValue(static_cast<QObject*>(shared.editorUI))},
            {"library", QVariant::fromValue(static_cast<QObject*>(shared.library))},
            {"recorder", QVariant::fromValue(static_cast<QObject*>(objects_->recorder.get()))},
        });
        window_ = qobject_cast<QQuickWindow*>(made);
        if (!window_) {
            TAVIX_LOG("app", fault, "the main window did not load: %s", component.errorString().toUtf8().constData());
            delete made;
            delete root;
            return;
        }
        root->setParent(window_);
        rootView_ = root;
        QQmlEngine::setObjectOwnership(window_, QQmlEngine::CppOwnership);
        saveChooser_.setHost(*engine_, *window_);
        setMainWindow(window_);
        // Placed with the window manager's frame, asked for before the window is mapped; a manager that does not
        // tell it then has framed the window by its first frame, and it is fitted again.
        window_->create();
        const double ratio = window_->devicePixelRatio();
        const std::optional<x11::FrameExtents> frame =
            x11::requestFrameExtents(uint32_t(window_->winId()), kFrameExtentsWait);
        const QMargins frameMargins =
            frame ? QMargins(int(std::ceil(frame->left / ratio)), int(std::ceil(frame->top / ratio)),
                             int(std::ceil(frame->right / ratio)), int(std::ceil(frame->bottom / ratio)))
                  : QMargins();
        placeMainWindow(*window_, frameMargins);
        if (!frame)
            connect(
                window_, &QQuickWindow::frameSwapped, this,
                [this] {
                    if (window_ && !window_->frameMargins().isNull())
                        placeMainWindow(*window_, window_->frameMargins());
                },
                Qt::SingleShotConnection);
        new MainWindowKeeper(*window_, QSize(kMinimumWidth, kMinimumHeight), frameMargins);
        window_->show();
        root->shown();
    } else {
        window_->show();
        window_->raise();
    }
    // Without a window manager nothing else makes the application active.
    window_->requestActivate();
}

void TavixApp::placeMainWindow(QQuickWindow& window, QMargins frame) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const MainWindowFit fit = fitMainWindow(screen->availableGeometry(), QSize(kWindowWidth, kWindowHeight),
                                            QSize(kMinimumWidth, kMinimumHeight), frame);
    if (fit.minimum != QSize(kMinimumWidth, kMinimumHeight) || fit.size != QSize(kWindowWidth, kWindowHeight))
        TAVIX_LOG("app", info, "the work area is %dx%d: the main window opens at %dx%d, at least %dx%d",
                  screen->availableGeometry().width(), screen->availableGeometry().height(), fit.size.width(),
                  fit.size.height(), fit.minimum.width(), fit.minimum.height());
    window.setMinimumSize(fit.minimum);
    window.resize(fit.size);
    window.setFramePosition(fit.framePosition);
}

desktop::SingleInstance::Reopen TavixApp::reopen() {
    if (objects_->panel.isShown()) {
        TAVIX_LOG("app", info, "a second launch while the recording panel is shown: the window stays away");
        return desktop::SingleInstance::Reopen::recording;
    }
    showMainWindow();
    return desktop::SingleInstance::Reopen::shown;
}

void TavixApp::mainWindowClosed() {
    // Nothing plays without a window to show it: the preview's sound would go on with no way to stop it.
    objects_->preview->pause();
    if (window_) window_->deleteLater();
}

void TavixApp::recordingStateChanged() {
    using Case = RecordingSessionState::Case;
    const Case now = objects_->session->state().kind();
    const bool underWay = now == Case::preparing || now == Case::recording || now == Case::finishing;
    if (underWay && !recordingUnderWay_) recordingUnderWay_.emplace();
    if (!underWay) recordingUnderWay_.reset();
}

void TavixApp::stopRecordingAndWait() {
    RecordingSession& session = *objects_->session;
    using Case = RecordingSessionState::Case;
    auto busy = [&session] {
        const Case c = session.state().kind();
        return c == Case::preparing || c == Case::recording || c == Case::finishing;
    };
    if (!busy()) return;
    TAVIX_LOG("app", notice, "quitting: the recording is stopped first and finished, however long that takes");
    // A recording still starting is stopped once it runs.
    while (busy()) {
        if (session.state().kind() == Case::recording) session.stop();
        if (!busy()) break;
        QEventLoop untilItChanges;
        connect(&session, &RecordingSession::stateChanged, &untilItChanges, &QEventLoop::quit);
        untilItChanges.exec();
    }
    TAVIX_LOG("app", notice, "quitting: the recording is %s", session.state().debugText().c_str());
}

void TavixApp::stopExportAndWait() {
    ExportController& exports = *objects_->exportController;
    if (!exports.hasTask()) return;
    // It stops within a frame, its destination as it was; its end is taken here, while the event loop runs,
    // not by the teardown after it.
    TAVIX_LOG("app", notice, "quitting: the export is cancelled first");
    exports.cancelExport();
    const QDeadlineTimer deadline(std::chrono::duration_cast<std::chrono::milliseconds>(kExportStopWait));
    while (exports.hasTask() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (exports.hasTask())
        TAVIX_LOG("app", error, "the export did not stop within %lld s", qlonglong(kExportStopWait.count()));
}

void TavixApp::quit() {
    if (quitting_) return;
    quitting_ = true;
    // The recording the quit finishes stays in the library for the next start; the editor does not open it.
    if (rootView_) rootView_->applicationQuits();
    stopExportAndWait();
    stopRecordingAndWait();
    objects_->preview->save();
    if (instance_) instance_->release();
    QCoreApplication::quit();
}

void TavixApp::relaunch() {
    if (quitting_ || relaunching_) return;  // a second press while the first one is under way
    if (instance_) instance_->release();
    const QString program = relaunchProgram_.isEmpty() ? QCoreApplication::applicationFilePath() : relaunchProgram_;
    if (!QProcess::startDetached(program, {})) {
        TAVIX_LOG("app", error, "could not start %s again; this instance stays", program.toUtf8().constData());
        // Take the socket back so later launches still find this instance.
        if (instance_) {
            desktop::SingleInstance::Role role{};
            auto again = desktop::SingleInstance::claim(instance_->socketPath(), &role);
            if (again && *again) {
                adoptInstance(std::move(*again));
            } else {
                TAVIX_LOG("app", error, "the instance socket could not be taken back: %s",
                          again ? "another instance has it" : again.error().c_str());
            }
        }
        return;
    }
    relaunching_ = true;
    TAVIX_LOG("app", notice, "started %s again; this instance ends", program.toUtf8().constData());
    QTimer::singleShot(kRelaunchQuitDelay, this, &TavixApp::quit);
}

}  // namespace tavix::app
