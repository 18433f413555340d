// The recording page's start/stop flow over the real recording session on a private X display (whole display,
// side streams off), with the application's recording panel watched through its interface.
#include "app/recorder/RecorderView.h"
#include "app/recorder/RecordingPanel.h"
#include "app/recorder/StartArguments.h"
#include "app/support/RecorderRig.h"
#include "capture/RecordingSession.h"
#include "support/CoreApplication.h"
#include "support/EventLoopWaits.h"
#include "support/PrivateDisplayTest.h"
#include "support/TestWindowProcess.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavix::app {
namespace {

namespace fs = std::filesystem;
using Case = RecordingSessionState::Case;

// The recording panel, with every call noted (the real one is driven by the application's road tests).
class WatchedPanel final : public RecordingPanel {
public:
    // Notes the call, the target process and the stop callback, so that a test can press the
    // panel's stop button by calling stopControl.
    void show(std::optional<std::int32_t> targetPid, RecordingSession&, ShortcutSettings*,
              std::function<void()> stop) override {
        calls.push_back("show");
        pid = targetPid;
        stopControl = std::move(stop);
        isShown = true;
    }
    // Only the shown flag changes; the stop callback from show is kept.
    void hide() override {
        calls.push_back("hide");
        isShown = false;
    }
    // Keeps the pointer so that a test can compare it with the session's own camera.
    void showCameraPreview(CameraRecorder* camera) override {
        calls.push_back("camera");
        offeredCamera = camera;
    }
    bool shown() const { return isShown; }

    std::vector<std::string> calls;
    std::optional<std::int32_t> pid;
    std::function<void()> stopControl;
    CameraRecorder* offeredCamera = nullptr;
    bool isShown = false;
};

class RecordingFlowTest : public testing::PrivateDisplayTest {
protected:
    RecordingFlowTest() : PrivateDisplayTest(320, 180) {}

    // The core application exists before the display set-up runs. After a fatal failure there, the
    // return leaves rig empty, and gtest does not run the test body.
    void SetUp() override {
        testing::coreApplication();
        PrivateDisplayTest::SetUp();
        if (HasFatalFailure()) return;
        rig = std::make_unique<testing::RecorderRig>(server_->display());
    }
    // The rig, with its session and recorder, is destroyed here, before the fixture and its
    // watched panel are.
    void TearDown() override { rig.reset(); }

    // The recorder is built on the watched panel, so every panel call the flow makes lands in
    // panel.calls.
    RecorderView& makeRecorder(QStringList arguments = {"tavix"}) { return rig->makeRecorder(panel, arguments); }
    RecordingFlow& flow() { return rig->recorder->flow(); }
    Case state() const { return rig->state(); }
    // Events are processed while waiting, so timers and session callbacks run; the default limit
    // is 60000 ms.
    static bool waitUntil(const std::function<bool()>& condition, int ms = 60000) {
        return testing::processEventsUntil(condition, ms);
    }

    WatchedPanel panel;
    std::unique_ptr<testing::RecorderRig> rig;
};

TEST_F(RecordingFlowTest, AStartShowsThePanelWaitsThenRecordsAndAStopFinishesThePackageAndHidesIt) {
    makeRecorder();
    bool started = false;
    QElapsedTimer clock;
    clock.start();
    // startRecording shows the panel at once but holds the session back for kPanelSettleDelay; the
    // callback runs once the recording has begun.
    flow().startRecording([&] { started = true; });
    EXPECT_TRUE(panel.shown());
    EXPECT_TRUE(flow().startPending());
    EXPECT_EQ(state(), Case::idle);  // the session waits for the panel
    ASSERT_TRUE(waitUntil([&] { return started; }));
    // Allows 20 ms of timer slack below the settle delay.
    EXPECT_GE(clock.elapsed(), RecordingFlow::kPanelSettleDelay.count() - 20);
    ASSERT_EQ(state(), Case::recording) << rig->session->state().debugText();
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"show", "camera"}));
    // The display scope targets no process, so the panel gets no pid.
    EXPECT_EQ(panel.pid, std::nullopt);
    EXPECT_TRUE(panel.shown());
    EXPECT_EQ(rig->recorder->bar()->buttonText(), "停止录制");
    EXPECT_EQ(rig->recorder->bar()->status(), "recording");
    EXPECT_EQ(rig->recorder->bar()->scopeLabel(), "全屏");

    testing::processEventsFor(500);
    bool stopped = false;
    // During a recording the same call stops it, and its callback runs once the session has
    // finished.
    flow().startRecording([&] { stopped = true; });  // the same button stops
    EXPECT_EQ(state(), Case::finishing);
    // While finishing, the button is disabled but keeps full opacity; 0.4 is used only for a
    // missing screen access.
    EXPECT_FALSE(rig->recorder->bar()->buttonEnabled());
    EXPECT_EQ(rig->recorder->bar()->buttonOpacity(), 1.0);
    EXPECT_TRUE(panel.shown());  // until the package is written
    ASSERT_TRUE(waitUntil([&] { return stopped; }));
    ASSERT_EQ(state(), Case::finished) << rig->session->state().debugText();
    EXPECT_FALSE(panel.shown());
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"show", "camera", "hide"}));
    // A finished package holds meta.json.
    EXPECT_TRUE(fs::exists(rig->session->state().package() / "meta.json"));
    EXPECT_EQ(rig->recorder->bar()->buttonText(), "开始录制");
    EXPECT_TRUE(rig->recorder->bar()->buttonEnabled());
}

TEST_F(RecordingFlowTest, AFailedStartHidesThePanelAgainAndTheBarShowsTheMessageWithTheButtonEnabled) {
    // With the library broken the start fails only after the panel has been shown and offered the
    // camera, so the panel is hidden again.
    rig->breakLibrary();
    makeRecorder();
    bool done = false;
    flow().startRecording([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_EQ(state(), Case::failed);
    EXPECT_FALSE(panel.shown());
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"show", "camera", "hide"}));
    EXPECT_EQ(rig->recorder->bar()->status(), "failed");
    // The bar carries the session's own failure message, and that message is not empty.
    EXPECT_EQ(rig->recorder->bar()->failureMessage(), QString::fromStdString(rig->session->state().message()));
    EXPECT_FALSE(rig->recorder->bar()->failureMessage().isEmpty());
    EXPECT_EQ(rig->recorder->bar()->buttonText(), "开始录制");
    EXPECT_TRUE(rig->recorder->bar()->buttonEnabled());

    // The next press is a new attempt.
    rig->mendLibrary();
    // The same flag is reused; it is reset so the wait sees only the second attempt.
    done = false;
    flow().startRecording([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(state(), Case::recording) << rig->session->state().debugText();
}

TEST_F(RecordingFlowTest, AStopDuringThePanelsWaitCancelsTheStartAndHidesThePanel) {
    makeRecorder();
    bool done = false;
    flow().startRecording([&] { done = true; });
    // The panel received the stop callback in show; calling it during the settle wait cancels the
    // start.
    ASSERT_TRUE(panel.stopControl);
    panel.stopControl();  // the panel's stop button
    EXPECT_FALSE(panel.shown());
    EXPECT_FALSE(flow().startPending());
    // The start callback still runs after a cancel. The extra 500 ms shows that no late start
    // slips through.
    ASSERT_TRUE(waitUntil([&] { return done; }));
    testing::processEventsFor(500);
    EXPECT_EQ(state(), Case::idle);
    // No camera call: here the panel is offered the camera only when the wait ends in a start.
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"show", "hide"}));
    EXPECT_TRUE(rig->packages().empty());
}

TEST_F(RecordingFlowTest, AStopWhileTheSessionPreparesStopsTheRecordingOnceItRuns) {
    makeRecorder();
    bool done = false;
    flow().startRecording([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return state() == Case::preparing; }));
    // A stop while the session prepares is held until recording runs and then stops it, so exactly
    // one package is written.
    panel.stopControl();
    EXPECT_TRUE(panel.shown());  // the recording has to start before it can stop
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(state(), Case::finished) << rig->session->state().debugText();
    EXPECT_FALSE(panel.shown());
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"show", "camera", "hide"}));
    EXPECT_EQ(rig->packages().size(), 1u);
}

TEST_F(RecordingFlowTest, AStartWhileOneIsUnderWayDoesNothing) {
    makeRecorder();
    bool first = false, second = false;
    flow().startRecording([&] { first = true; });
    // A second start during the wait calls its callback at once and starts nothing.
    flow().startRecording([&] { second = true; });  // during the wait
    EXPECT_TRUE(second);
    ASSERT_TRUE(waitUntil([&] { return state() == Case::preparing; }));
    second = false;
    // The same holds while the session prepares.
    flow().startRecording([&] { second = true; });  // while preparing
    EXPECT_TRUE(second);
    ASSERT_TRUE(waitUntil([&] { return first; }));
    EXPECT_EQ(state(), Case::recording);
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"show", "camera"}));
    EXPECT_TRUE(panel.shown());

    rig->session->stop();     // not through the flow: it ends as a stopped recording all the same
    // A start while finishing neither stops again nor starts anew; the 500 ms wait would let a
    // second start show up as another show call.
    flow().startRecording();  // while finishing
    ASSERT_TRUE(waitUntil([&] { return state() == Case::finished; }));
    testing::processEventsFor(500);
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"show", "camera", "hide"})) << "no second start";
}

TEST_F(RecordingFlowTest, ThePanelsStopWithoutARecordingJustHidesIt) {
    makeRecorder();
    // The panel is shown directly, with no flow start, so the flow's stop action has no recording
    // to stop and only hides it.
    panel.show(std::nullopt, *rig->session, nullptr, [] {});
    flow().hudStopAction();
    EXPECT_FALSE(panel.shown());
    EXPECT_EQ(state(), Case::idle);
}

TEST_F(RecordingFlowTest, ThePanelIsOfferedTheSessionsCameraAndThePickedWindowsProcess) {
    makeRecorder();
    // pickedWindowPID gives the picked window's pid only in window scope; in display scope it is
    // empty even with a window picked.
    EXPECT_EQ(flow().pickedWindowPID(), std::nullopt);
    const CaptureScope::WindowChoice window{.id = 77, .title = "Editor", .appName = "editor", .frame = {}, .pid = 4242};
    rig->scopeSel->setPickedWindow(window);
    EXPECT_EQ(flow().pickedWindowPID(), std::nullopt) << "the display scope targets no process";
    rig->scopeSel->setKind(ScopeSelection::Kind::window);
    EXPECT_EQ(flow().pickedWindowPID(), 4242);

    // The recording itself runs in display scope; the check is that the panel is handed the
    // session's own camera.
    rig->scopeSel->setKind(ScopeSelection::Kind::display);
    bool done = false;
    flow().startRecording([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(panel.offeredCamera, &rig->session->camera());
}

// A recording that ends by itself ends like a stopped one: its window closes while it is recorded, and the
// panel goes once the package is written, the bar says why it ended, and the closed window leaves the
// selection, so the next start asks for a window instead of failing.
TEST_F(RecordingFlowTest, ARecordingWhoseWindowClosesEndsLikeAStoppedOneAndTheWindowLeavesTheSelection) {
    makeRecorder();
    const xcb_window_t recorded =
        helper_->createWindow(testing::X11HelperClient::NewWindow::of({20, 20, 160, 100}, "Notes", "Notes", 4242));
    helper_->sync();
    rig->scopeSel->setKind(ScopeSelection::Kind::window);
    rig->scopeSel->setPickedWindow(CaptureScope::WindowChoice{
        .id = recorded, .title = "Notes", .appName = "Notes", .frame = {20, 20, 160, 100}, .pid = 4242});
    bool started = false;
    flow().startRecording([&] { started = true; });
    ASSERT_TRUE(waitUntil([&] { return started; }));
    ASSERT_EQ(state(), Case::recording) << rig->session->state().debugText();
    // Records for 800 ms so that the window closes in the middle of the recording.
    testing::processEventsFor(800);

    // Destroying the window ends the recording without any stop call. The panel goes only after
    // finishing, so its hiding is what the test waits for.
    helper_->destroy(recorded);
    helper_->sync();
    ASSERT_TRUE(waitUntil([&] { return !panel.shown(); })) << "the panel stays up after the window closed";
    EXPECT_EQ(state(), Case::finished) << rig->session->state().debugText();
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"show", "camera", "hide"}));
    EXPECT_TRUE(fs::exists(rig->session->state().package() / "meta.json"));
    EXPECT_EQ(rig->recorder->bar()->notices(), QStringList{"屏幕捕获意外停止：录制的窗口已关闭"});
    EXPECT_EQ(rig->scopeSel->pickedWindow(), std::nullopt);
    EXPECT_EQ(rig->recorder->bar()->hintText(), "「Notes · Notes」已关闭，先另选一个窗口");
    // Window scope with the picked window gone leaves nothing to record, so the button stays
    // disabled until another choice.
    EXPECT_FALSE(rig->recorder->bar()->buttonEnabled());

    // The next recording starts afresh: the notice goes with its start.
    rig->scopeSel->setKind(ScopeSelection::Kind::display);
    started = false;
    flow().startRecording([&] { started = true; });
    ASSERT_TRUE(waitUntil([&] { return started; }));
    EXPECT_EQ(state(), Case::recording) << rig->session->state().debugText();
    EXPECT_TRUE(rig->recorder->bar()->notices().isEmpty());
}

// The picked window closes and a new window of the same application takes its ID (the X server hands a closed
// program's IDs to the next) before the start is pressed, before the selection has heard of the close: the start is
// refused, nothing of the new window is recorded, and the bar says which window closed.
TEST_F(RecordingFlowTest, AStartWhosePickedWindowClosedIsRefusedAndTheWindowThatTookItsIDIsNotRecorded) {
    makeRecorder();
    auto victim =
        std::make_unique<testing::TestWindowProcess>(server_->display(), Rect{20, 20, 200, 120}, "victim", "XTerm");
    const uint32_t picked = victim->window();
    rig->scopeSel->setKind(ScopeSelection::Kind::window);
    rig->scopeSel->setPickedWindow(CaptureScope::WindowChoice{
        .id = picked, .title = "victim", .appName = "XTerm", .frame = {20, 20, 200, 120}, .pid = victim->pid()});
    victim->close();
    const testing::TestWindowProcess next(server_->display(), Rect{20, 20, 200, 120}, "victim2", "XTerm");
    // Whether the ID was reused is only recorded as a property; the expectations below must hold
    // either way.
    RecordProperty("theNewWindowTookTheClosedOnesID", next.window() == picked ? "yes" : "no");
    // The selection still holds the closed window, so the refusal must come from a check made at
    // start time.
    ASSERT_TRUE(rig->scopeSel->pickedWindow()) << "heard of the close before the start";

    bool done = false;
    flow().startRecording([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(state(), Case::failed) << rig->session->state().debugText();
    EXPECT_EQ(rig->session->state().message(), "没有选中的窗口，没有录制");
    EXPECT_TRUE(rig->packages().empty()) << "something was recorded";
    EXPECT_FALSE(panel.shown());
    EXPECT_EQ(rig->scopeSel->pickedWindow(), std::nullopt);
    EXPECT_EQ(rig->recorder->bar()->hintText(), "「XTerm · victim」已关闭，先另选一个窗口");
    EXPECT_FALSE(rig->recorder->bar()->buttonEnabled());
}

TEST_F(RecordingFlowTest, TheStartArgumentsAreReadAfterTheWait) {
    RecorderView& view = makeRecorder();
    rig->toggles->setKeyboard(true);
    rig->toggles->setSystemAudio(true);
    rig->toggles->setMicrophone(true);  // no microphone access
    rig->toggles->setCamera(true);      // no camera access
    view.cameraMode().setRaw("3D 透视");
    // startArguments reads the toggles as they stand. Microphone and camera stay false without
    // access even when toggled on.
    StartArguments arguments = flow().startArguments();
    EXPECT_TRUE(arguments.keyboard);
    EXPECT_TRUE(arguments.systemAudio);
    EXPECT_FALSE(arguments.microphone);
    EXPECT_FALSE(arguments.camera);
    EXPECT_EQ(arguments.cameraMode, CameraMode::perspective);
    EXPECT_EQ(arguments.scope, CaptureScope::display(rig->scopeSel->mainDisplayID()));

    // A change during the wait still counts: the meta of the recording says what was recorded.
    rig->toggles->setKeyboard(false);
    // These changes and the camera mode set during the wait still reach the meta: "Fisheye" set
    // after startRecording gives CameraMode::zoom, so the arguments are read when the wait ends.
    rig->toggles->setSystemAudio(false);
    bool done = false;
    flow().startRecording([&] { done = true; });
    view.cameraMode().setRaw("Fisheye");
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_EQ(state(), Case::recording) << rig->session->state().debugText();
    ASSERT_TRUE(rig->session->meta());
    EXPECT_EQ(rig->session->meta()->cameraMode, CameraMode::zoom);
    EXPECT_FALSE(rig->session->meta()->hasSystemAudio);
    EXPECT_FALSE(rig->session->meta()->hasMicrophone);
}

TEST_F(RecordingFlowTest, AutoRecordStartsAboutTwoSecondsAfterThePageShowsAndStopsAboutFourSecondsLater) {
    makeRecorder({"tavix", "--auto-record"});
    QElapsedTimer clock;
    clock.start();
    // The page showing arms the auto-record start timer.
    rig->recorder->pageAppeared();
    ASSERT_TRUE(waitUntil([&] { return state() == Case::recording; }));
    // Qt's coarse timers may fire up to 5 % early; the stop is counted from the page, since this loop may see
    // the recording late on a busy machine.
    const auto earliest = [](std::chrono::milliseconds delay) { return 0.95 * static_cast<double>(delay.count()); };
    // Worked example: the earliest start is 0.95 × (kAutoRecordStartDelay + kPanelSettleDelay),
    // measured from pageAppeared.
    EXPECT_GE(clock.elapsed(), earliest(RecordingFlow::kAutoRecordStartDelay + RecordingFlow::kPanelSettleDelay));
    ASSERT_TRUE(waitUntil([&] { return state() == Case::finished; }));
    EXPECT_GE(clock.elapsed(), earliest(RecordingFlow::kAutoRecordStartDelay + RecordingFlow::kPanelSettleDelay +
                                        RecordingFlow::kAutoRecordStopDelay));
    EXPECT_FALSE(panel.shown());
    // The library is refreshed before its items are read, so the new package is listed.
    rig->library->refresh();
    ASSERT_EQ(rig->library->items().size(), 1u);
    EXPECT_EQ(rig->library->items().front().url, rig->session->state().package());
}

TEST_F(RecordingFlowTest, AutoRecordWhoseFirstStartFailsMakesASecondAttemptThatNothingStops) {
    rig->breakLibrary();
    makeRecorder({"tavix", "--auto-record"});
    // The first auto start fails on the broken library.
    rig->recorder->pageAppeared();
    ASSERT_TRUE(waitUntil([&] { return state() == Case::failed; }));
    rig->mendLibrary();
    // The second attempt comes within 15 s once the library works. The 1.5 s that follow show that
    // no auto stop ends it.
    ASSERT_TRUE(waitUntil([&] { return state() == Case::recording; }, 15000));
    testing::processEventsFor(1500);
    EXPECT_EQ(state(), Case::recording);
    EXPECT_TRUE(panel.shown());
}

TEST_F(RecordingFlowTest, WithCameraStoresTheCameraToggleFromTheCameraAccessBeforeRecording) {
    for (bool access : {true, false}) {
        *rig->cameraAccess = access;
        rig->toggles->setCamera(!access);
        makeRecorder({"tavix", "--with-camera", "--auto-record"});
        rig->recorder->pageAppeared();
        // With --with-camera the toggle and the store take the access value as soon as the page
        // appears, while the session is still idle.
        EXPECT_EQ(rig->toggles->camera(), access);
        EXPECT_EQ(rig->store->boolValue("capture.camera"), access);
        EXPECT_EQ(state(), Case::idle);
        rig->recorder.reset();  // its timers go with it
    }
}

TEST_F(RecordingFlowTest, TheBannerFollowsTheScreenAccessAndItsButtonsAskAgainAndRelaunch) {
    *rig->screenAccess = false;
    // The permissions are rebuilt so that the denied screen access is read.
    rig->remakePermissions();
    RecorderView& view = makeRecorder();
    EXPECT_TRUE(view.showsPermissionBanner());
    EXPECT_FALSE(view.bar()->buttonEnabled());
    // Without screen access the button is disabled and dimmed to 0.4.
    EXPECT_EQ(view.bar()->buttonOpacity(), 0.4);
    view.requestScreenCapture();
    // Asking again while access is still denied keeps the banner.
    EXPECT_TRUE(view.showsPermissionBanner());
    *rig->screenAccess = true;
    // Once access is granted, the same request hides the banner and enables the button.
    view.requestScreenCapture();
    EXPECT_FALSE(view.showsPermissionBanner());
    EXPECT_TRUE(view.bar()->buttonEnabled());
    EXPECT_EQ(view.bar()->buttonOpacity(), 1.0);
    view.relaunch();
    // The relaunch is counted by the rig rather than restarting anything.
    EXPECT_EQ(rig->relaunches, 1);
}

}  // namespace
}  // namespace tavix::app
