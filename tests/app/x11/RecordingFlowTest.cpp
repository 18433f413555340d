// The recording page's start/stop flow over the real recording session on a private X display (whole display,
// side streams off), with the application's recording panel watched through its interface.
#include "app/recorder/RecorderView.h"
#include "app/recorder/RecordingPanel.h"
#include "app/recorder/StartArguments.h"
#include "app/state/CaptureToggles.h"
#include "app/state/ScopeSelection.h"
#include "capture/PermissionManager.h"
#include "capture/RecordingHUD.h"
#include "capture/RecordingSession.h"
#include "model/library/RecordingLibrary.h"
#include "model/shortcuts/ShortcutSettings.h"
#include "platform/camera/SyntheticCameraSource.h"
#include "support/CoreApplication.h"
#include "support/EventLoopWaits.h"
#include "support/PrivateDisplayTest.h"
#include "support/ScratchFolder.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace tavix::app {
namespace {

namespace fs = std::filesystem;
using Case = RecordingSessionState::Case;

// The application's panel, with every call noted.
class WatchedPanel final : public RecordingPanel {
public:
    void show(std::optional<std::int32_t> targetPid, RecordingSession& session, ShortcutSettings* shortcuts,
              std::function<void()> stop) override {
        calls.push_back("show");
        pid = targetPid;
        stopControl = stop;
        hud.show(targetPid, session, shortcuts, std::move(stop));
    }
    void hide() override {
        calls.push_back("hide");
        hud.hide();
    }
    void showCameraPreview(CameraRecorder* camera) override {
        calls.push_back("camera");
        hud.showCameraPreview(camera);
    }
    bool shown() const { return RecordingHUD::shared().isShown(); }

    HudRecordingPanel hud;
    std::vector<std::string> calls;
    std::optional<std::int32_t> pid;
    std::function<void()> stopControl;
};

class RecordingFlowTest : public testing::PrivateDisplayTest {
protected:
    RecordingFlowTest() : PrivateDisplayTest(320, 180) {}

    void SetUp() override {
        testing::coreApplication();
        PrivateDisplayTest::SetUp();
        if (HasFatalFailure()) return;
        store = std::make_unique<settings::SettingsStore>(QString::fromStdString((scratch.path() / "s.ini").string()));
        library = std::make_unique<RecordingLibrary>(
            std::make_unique<settings::SettingsStore>(QString::fromStdString((scratch.path() / "l.ini").string())));
        library->setRoot(scratch.path() / "Library");
        desktop = std::make_shared<SessionDesktop>(server_->display());
        RecordingSession::Environment environment;
        environment.xDisplay = server_->display();
        environment.library = library.get();
        environment.cameras =
            std::make_shared<camera::SyntheticCameraCatalog>(std::vector<camera::SyntheticCameraCatalog::Camera>{});
        session = std::make_unique<RecordingSession>(std::move(environment));
        PermissionManager::Probes probes;
        probes.screenRecording = [] { return true; };
        probes.accessibility = [] { return true; };
        probes.camera = [camera = cameraAccess] { return *camera; };
        probes.microphone = [] { return false; };
        probes.shareableDisplays = [] { return std::optional<size_t>(1); };
        permissions = std::make_unique<PermissionManager>(std::move(probes));
        shortcuts = std::make_unique<ShortcutSettings>(*store);
        scopeSel = std::make_unique<ScopeSelection>(std::shared_ptr<const WindowSystem>(desktop, &desktop->windows()));
        toggles = std::make_unique<CaptureToggles>(*store);
        toggles->setKeyboard(false);
        toggles->setMicrophone(false);
        toggles->setSystemAudio(false);
        toggles->setCamera(false);
    }

    void TearDown() override {
        if (session && session->state().kind() == Case::recording) session->stop();
        if (session) waitUntil([&] { return session->state().kind() != Case::finishing; });
        RecordingHUD::shared().hide();
        recorder.reset();
        session.reset();
    }

    RecorderView& makeRecorder(QStringList arguments = {"tavix"}) {
        AppObjects objects;
        objects.permissions = permissions.get();
        objects.session = session.get();
        objects.shortcuts = shortcuts.get();
        objects.scopeSel = scopeSel.get();
        objects.toggles = toggles.get();
        objects.library = library.get();
        recorder =
            std::make_unique<RecorderView>(objects, *store, panel, std::move(arguments), [this] { ++relaunches; });
        return *recorder;
    }
    RecordingFlow& flow() { return recorder->flow(); }
    Case state() const { return session->state().kind(); }
    static bool waitUntil(const std::function<bool()>& condition, int ms = 60000) {
        return testing::processEventsUntil(condition, ms);
    }
    std::vector<fs::path> packages() const {
        std::vector<fs::path> found;
        if (fs::is_directory(scratch.path() / "Library"))
            for (const auto& entry : fs::directory_iterator(scratch.path() / "Library"))
                if (entry.path().extension() == ".recording") found.push_back(entry.path());
        return found;
    }

    testing::ScratchFolder scratch;
    std::unique_ptr<settings::SettingsStore> store;
    std::unique_ptr<RecordingLibrary> library;
    std::shared_ptr<SessionDesktop> desktop;
    std::unique_ptr<RecordingSession> session;
    std::shared_ptr<bool> cameraAccess = std::make_shared<bool>(false);
    std::unique_ptr<PermissionManager> permissions;
    std::unique_ptr<ShortcutSettings> shortcuts;
    std::unique_ptr<ScopeSelection> scopeSel;
    std::unique_ptr<CaptureToggles> toggles;
    WatchedPanel panel;
    std::unique_ptr<RecorderView> recorder;
    int relaunches = 0;
};

TEST_F(RecordingFlowTest, AStartShowsThePanelWaitsThenRecordsAndAStopFinishesThePackageAndHidesIt) {
    makeRecorder();
    bool started = false;
    QElapsedTimer clock;
    clock.start();
    flow().startRecording([&] { started = true; });
    EXPECT_TRUE(panel.shown());
    EXPECT_TRUE(flow().startPending());
    EXPECT_EQ(state(), Case::idle);  // the session waits for the panel
    ASSERT_TRUE(waitUntil([&] { return started; }));
    EXPECT_GE(clock.elapsed(), RecordingFlow::kPanelSettleDelay.count() - 20);
    ASSERT_EQ(state(), Case::recording) << session->state().debugText();
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"show", "camera"}));
    EXPECT_EQ(panel.pid, std::nullopt);
    EXPECT_TRUE(panel.shown());
    EXPECT_EQ(recorder->bar()->buttonText(), "停止录制");
    EXPECT_EQ(recorder->bar()->status(), "recording");
    EXPECT_EQ(recorder->bar()->scopeLabel(), "全屏");

    testing::processEventsFor(500);
    bool stopped = false;
    flow().startRecording([&] { stopped = true; });  // the same button stops
    EXPECT_EQ(state(), Case::finishing);
    EXPECT_FALSE(recorder->bar()->buttonEnabled());
    EXPECT_EQ(recorder->bar()->buttonOpacity(), 1.0);
    EXPECT_TRUE(panel.shown());  // until the package is written
    ASSERT_TRUE(waitUntil([&] { return stopped; }));
    ASSERT_EQ(state(), Case::finished) << session->state().debugText();
    EXPECT_FALSE(panel.shown());
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"show", "camera", "hide"}));
    EXPECT_TRUE(fs::exists(session->state().package() / "meta.json"));
    EXPECT_EQ(recorder->bar()->buttonText(), "开始录制");
    EXPECT_TRUE(recorder->bar()->buttonEnabled());
}

TEST_F(RecordingFlowTest, AFailedStartHidesThePanelAgainAndTheBarShowsTheMessageWithTheButtonEnabled) {
    std::ofstream(scratch.path() / "file") << "not a folder";
    library->setRoot(scratch.path() / "file" / "Library");
    makeRecorder();
    bool done = false;
    flow().startRecording([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_EQ(state(), Case::failed);
    EXPECT_FALSE(panel.shown());
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"show", "camera", "hide"}));
    EXPECT_EQ(recorder->bar()->status(), "failed");
    EXPECT_EQ(recorder->bar()->failureMessage(), QString::fromStdString(session->state().message()));
    EXPECT_FALSE(recorder->bar()->failureMessage().isEmpty());
    EXPECT_EQ(recorder->bar()->buttonText(), "开始录制");
    EXPECT_TRUE(recorder->bar()->buttonEnabled());

    // The next press is a new attempt.
    library->setRoot(scratch.path() / "Library");
    done = false;
    flow().startRecording([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(state(), Case::recording) << session->state().debugText();
}

TEST_F(RecordingFlowTest, AStopDuringThePanelsWaitCancelsTheStartAndHidesThePanel) {
    makeRecorder();
    bool done = false;
    flow().startRecording([&] { done = true; });
    ASSERT_TRUE(panel.stopControl);
    panel.stopControl();  // the panel's stop button
    EXPECT_FALSE(panel.shown());
    EXPECT_FALSE(flow().startPending());
    ASSERT_TRUE(waitUntil([&] { return done; }));
    testing::processEventsFor(500);
    EXPECT_EQ(state(), Case::idle);
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"show", "hide"}));
    EXPECT_TRUE(packages().empty());
}

TEST_F(RecordingFlowTest, AStopWhileTheSessionPreparesStopsTheRecordingOnceItRuns) {
    makeRecorder();
    bool done = false;
    flow().startRecording([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return state() == Case::preparing; }));
    panel.stopControl();
    EXPECT_TRUE(panel.shown());  // the recording has to start before it can stop
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(state(), Case::finished) << session->state().debugText();
    EXPECT_FALSE(panel.shown());
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"show", "camera", "hide"}));
    EXPECT_EQ(packages().size(), 1u);
}

TEST_F(RecordingFlowTest, AStartWhileOneIsUnderWayDoesNothing) {
    makeRecorder();
    bool first = false, second = false;
    flow().startRecording([&] { first = true; });
    flow().startRecording([&] { second = true; });  // during the wait
    EXPECT_TRUE(second);
    ASSERT_TRUE(waitUntil([&] { return state() == Case::preparing; }));
    second = false;
    flow().startRecording([&] { second = true; });  // while preparing
    EXPECT_TRUE(second);
    ASSERT_TRUE(waitUntil([&] { return first; }));
    EXPECT_EQ(state(), Case::recording);
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"show", "camera"}));
    EXPECT_TRUE(panel.shown());

    session->stop();
    flow().startRecording();  // while finishing
    ASSERT_TRUE(waitUntil([&] { return state() == Case::finished; }));
    testing::processEventsFor(500);
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"show", "camera"}));
}

TEST_F(RecordingFlowTest, ThePanelsStopWithoutARecordingJustHidesIt) {
    makeRecorder();
    panel.show(std::nullopt, *session, nullptr, [] {});
    flow().hudStopAction();
    EXPECT_FALSE(panel.shown());
    EXPECT_EQ(state(), Case::idle);
}

TEST_F(RecordingFlowTest, TheStartArgumentsAreReadAfterTheWait) {
    RecorderView& view = makeRecorder();
    toggles->setKeyboard(true);
    toggles->setSystemAudio(true);
    toggles->setMicrophone(true);  // no microphone access
    toggles->setCamera(true);      // no camera access
    view.cameraMode().setRaw("3D 透视");
    StartArguments arguments = flow().startArguments();
    EXPECT_TRUE(arguments.keyboard);
    EXPECT_TRUE(arguments.systemAudio);
    EXPECT_FALSE(arguments.microphone);
    EXPECT_FALSE(arguments.camera);
    EXPECT_EQ(arguments.cameraMode, CameraMode::perspective);
    EXPECT_EQ(arguments.scope, CaptureScope::display(scopeSel->mainDisplayID()));

    // A change during the wait still counts: the meta of the recording says what was recorded.
    toggles->setKeyboard(false);
    toggles->setSystemAudio(false);
    bool done = false;
    flow().startRecording([&] { done = true; });
    view.cameraMode().setRaw("Fisheye");
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_EQ(state(), Case::recording) << session->state().debugText();
    ASSERT_TRUE(session->meta());
    EXPECT_EQ(session->meta()->cameraMode, CameraMode::zoom);
    EXPECT_FALSE(session->meta()->hasSystemAudio);
    EXPECT_FALSE(session->meta()->hasMicrophone);
}

TEST_F(RecordingFlowTest, AutoRecordStartsAboutTwoSecondsAfterThePageShowsAndStopsAboutFourSecondsLater) {
    makeRecorder({"tavix", "--auto-record"});
    QElapsedTimer clock;
    clock.start();
    recorder->pageAppeared();
    ASSERT_TRUE(waitUntil([&] { return state() == Case::recording; }));
    const qint64 startedAt = clock.elapsed();
    EXPECT_GE(startedAt, 2000 + RecordingFlow::kPanelSettleDelay.count() - 50);
    ASSERT_TRUE(waitUntil([&] { return state() == Case::finished; }));
    EXPECT_GE(clock.elapsed() - startedAt, 4000 - 50);
    EXPECT_FALSE(panel.shown());
    library->refresh();
    ASSERT_EQ(library->items().size(), 1u);
    EXPECT_EQ(library->items().front().url, session->state().package());
}

TEST_F(RecordingFlowTest, AutoRecordWhoseFirstStartFailsMakesASecondAttemptThatNothingStops) {
    std::ofstream(scratch.path() / "file") << "not a folder";
    library->setRoot(scratch.path() / "file" / "Library");
    makeRecorder({"tavix", "--auto-record"});
    recorder->pageAppeared();
    ASSERT_TRUE(waitUntil([&] { return state() == Case::failed; }));
    library->setRoot(scratch.path() / "Library");
    ASSERT_TRUE(waitUntil([&] { return state() == Case::recording; }, 15000));
    testing::processEventsFor(1500);
    EXPECT_EQ(state(), Case::recording);
    EXPECT_TRUE(panel.shown());
}

TEST_F(RecordingFlowTest, WithCameraStoresTheCameraToggleFromTheCameraAccessBeforeRecording) {
    for (bool access : {true, false}) {
        *cameraAccess = access;
        toggles->setCamera(!access);
        makeRecorder({"tavix", "--with-camera", "--auto-record"});
        recorder->pageAppeared();
        EXPECT_EQ(toggles->camera(), access);
        EXPECT_EQ(store->boolValue("capture.camera"), access);
        EXPECT_EQ(state(), Case::idle);
        recorder.reset();  // its timers go with it
    }
}

TEST_F(RecordingFlowTest, TheBannerFollowsTheScreenAccessAndItsButtonsAskAgainAndRelaunch) {
    auto screen = std::make_shared<bool>(false);
    PermissionManager::Probes probes;
    probes.screenRecording = [screen] { return *screen; };
    probes.accessibility = [] { return true; };
    probes.camera = [] { return false; };
    probes.microphone = [] { return false; };
    probes.shareableDisplays = [screen] { return std::optional<size_t>(*screen ? 1 : 0); };
    permissions = std::make_unique<PermissionManager>(std::move(probes));
    RecorderView& view = makeRecorder();
    EXPECT_TRUE(view.showsPermissionBanner());
    EXPECT_FALSE(view.bar()->buttonEnabled());
    EXPECT_EQ(view.bar()->buttonOpacity(), 0.4);
    view.requestScreenCapture();
    EXPECT_TRUE(view.showsPermissionBanner());
    *screen = true;
    view.requestScreenCapture();
    EXPECT_FALSE(view.showsPermissionBanner());
    EXPECT_TRUE(view.bar()->buttonEnabled());
    EXPECT_EQ(view.bar()->buttonOpacity(), 1.0);
    view.relaunch();
    EXPECT_EQ(relaunches, 1);
}

}  // namespace
}  // namespace tavix::app
