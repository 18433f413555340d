// The recording page's decisions without a window: the bottom bar per state, the running time, the start
// arguments and the stored camera mode.
#include "app/recorder/CameraModeSetting.h"
#include "app/recorder/StartArguments.h"
#include "app/recorder/StartBar.h"
#include "support/ScratchFolder.h"

#include <QSignalSpy>
#include <QSettings>
#include <gtest/gtest.h>

#include <array>

namespace tavix::app {
namespace {

using State = RecordingSessionState;
using Status = PermissionManager::Status;
using Kind = ScopeSelection::Kind;

// Hundredths are cut, not rounded: 59.999 s is "00:59.99", not "01:00.00". Minutes never roll into
// hours: 3725.25 s is 62 min 5.25 s, and 6000 s is "100:00.00".
TEST(RecorderBarTest, ElapsedTimeCutsTowardsZeroAndMinutesRunPastAnHour) {
    struct Case {
        double seconds;
        const char* text;
    };
    for (const auto& [seconds, text] : std::array<Case, 5>{{
             {0, "00:00.00"},
             {75.5, "01:15.50"},
             {3725.25, "62:05.25"},
             {59.999, "00:59.99"},
             {6000, "100:00.00"},
         }})
        EXPECT_EQ(formatElapsed(seconds), QString::fromLatin1(text)) << seconds;
}

// Only state and elapsed are given. Recording alone shows the stop text, the dark fill and the
// time. Preparing and finishing disable the button. Failed shows its message, and finished and
// failed let a new start happen.
TEST(RecorderBarTest, TheBarFollowsTheSessionStateWhenEverythingIsReady) {
    struct Case {
        State state;
        StartBar::Status status;
        const char* buttonText;
        bool stopFill;
        bool enabled;
    };
    const std::array<Case, 6> cases{{
        {State::idle(), StartBar::Status::none, "开始录制", false, true},
        {State::preparing(), StartBar::Status::none, "开始录制", false, false},
        {State::recording(), StartBar::Status::recording, "停止录制", true, true},
        {State::finishing(), StartBar::Status::none, "开始录制", false, false},
        {State::finished("/tmp/a.recording"), StartBar::Status::none, "开始录制", false, true},
        {State::failed("没有可录制的显示器"), StartBar::Status::failed, "开始录制", false, true},
    }};
    for (const auto& c : cases) {
        // The same 75.5 s in every row; only the recording row shows it, as "01:15.50".
        const StartBar bar = startBarFor({.state = c.state, .elapsed = 75.5});
        SCOPED_TRACE(c.state.debugText());
        EXPECT_EQ(bar.status, c.status);
        EXPECT_EQ(bar.buttonText, QString::fromUtf8(c.buttonText));
        EXPECT_EQ(bar.buttonFill, c.stopFill ? stopFill() : startFill());
        EXPECT_EQ(bar.buttonEnabled, c.enabled);
        EXPECT_EQ(bar.buttonOpacity, 1.0);  // a start or stop under way disables without dimming
        EXPECT_EQ(bar.hintText, QString());
        EXPECT_EQ(bar.elapsedText, c.status == StartBar::Status::recording ? QString("01:15.50") : QString());
        EXPECT_EQ(bar.failureMessage, c.status == StartBar::Status::failed ? QString("没有可录制的显示器") : QString());
    }
    // Both fills are fixed colours, compared exactly.
    EXPECT_EQ(startFill(), QColor::fromRgbF(0.9f, 0.35f, 0.35f));
    EXPECT_EQ(stopFill(), QColor::fromRgbF(0.22f, 0.22f, 0.22f));
}

// Screen access that is denied or not yet asked for dims to 0.4 with no hint. An incomplete
// selection adds a hint chosen by kind, even when access is also missing. The preparing row is
// disabled at full opacity, without dimming.
TEST(RecorderBarTest, MissingAccessOrAnIncompleteSelectionDimsTheButtonAndTheHintSaysWhatIsMissing) {
    struct Case {
        Status screen;
        bool ready;
        Kind kind;
        State state;
        bool enabled;
        double opacity;
        const char* hint;
    };
    for (const auto& c : std::array<Case, 7>{{
             {Status::denied, true, Kind::display, State::idle(), false, 0.4, ""},
             {Status::notDetermined, true, Kind::display, State::idle(), false, 0.4, ""},
             {Status::granted, false, Kind::window, State::idle(), false, 0.4, "先选一个窗口"},
             {Status::granted, false, Kind::region, State::idle(), false, 0.4, "先框选一块区域"},
             {Status::denied, false, Kind::region, State::idle(), false, 0.4, "先框选一块区域"},
             {Status::denied, true, Kind::display, State::recording(), false, 0.4, ""},
             {Status::granted, true, Kind::window, State::preparing(), false, 1.0, ""},
         }}) {
        const StartBar bar =
            startBarFor({.state = c.state, .screenRecording = c.screen, .selectionReady = c.ready, .kind = c.kind});
        SCOPED_TRACE(PermissionManager::caseName(c.screen) + std::string(" ") + c.state.debugText());
        EXPECT_EQ(bar.buttonEnabled, c.enabled);
        EXPECT_EQ(bar.buttonOpacity, c.opacity);
        EXPECT_EQ(bar.hintText, QString::fromUtf8(c.hint));
    }
}

// The picked window closed: the hint says which, until another is picked; a refused start's reason stays above.
TEST(RecorderBarTest, AfterThePickedWindowClosedTheHintSaysWhichAndAsksForAnother) {
    // The window the picked selection pointed at before it closed.
    const CaptureScope::WindowChoice victim{42, "victim", "XTerm", Rect{0, 0, 640, 480}, 900};
    const StartBar bar = startBarFor({.state = State::failed("要录制的窗口已关闭，没有录制"),
                                      .selectionReady = false,
                                      .kind = Kind::window,
                                      .closedWindow = victim});
    // The hint quotes "app · title" from the closed window's choice.
    EXPECT_EQ(bar.hintText, "「XTerm · victim」已关闭，先另选一个窗口");
    EXPECT_EQ(bar.failureMessage, "要录制的窗口已关闭，没有录制");
    EXPECT_FALSE(bar.buttonEnabled);
    // With a window picked again, the closed window is no longer mentioned. With the region kind,
    // the region hint takes its place.
    EXPECT_EQ(startBarFor({.selectionReady = true, .kind = Kind::window, .closedWindow = victim}).hintText, "")
        << "picked again";
    EXPECT_EQ(startBarFor({.selectionReady = false, .kind = Kind::region, .closedWindow = victim}).hintText,
              "先框选一块区域");
}

TEST(RecorderBarTest, TheStatusRowNamesTheResolvedScope) {
    EXPECT_EQ(scopeLabel(CaptureScope::display(1)), "全屏");
    EXPECT_EQ(scopeLabel(CaptureScope::window(7)), "窗口");
    EXPECT_EQ(scopeLabel(CaptureScope::region(1, Rect{0, 0, 40, 40})), "选定区域");
    // The status row's label comes from resolvedScope, not from the selected kind.
    const StartBar bar =
        startBarFor({.state = State::recording(), .elapsed = 3, .resolvedScope = CaptureScope::window(7)});
    EXPECT_EQ(bar.scopeLabel, "窗口");
}

// Notices keep the order interruption, microphone, camera in every state, and only the ones given
// appear.
TEST(RecorderBarTest, TheSessionsNoticesStandUnderTheButtonInEveryState) {
    const std::string interrupted = "屏幕捕获意外停止：录制的窗口已关闭";
    const std::string mic = "麦克风启动失败：没有设备。已按静音继续录制。";
    const std::string camera = "摄像头启动失败：没有设备。已按无画中画继续录制。";
    for (const State& state : {State::recording(), State::finished("/tmp/a.recording"), State::idle()}) {
        EXPECT_TRUE(startBarFor({.state = state}).notices.isEmpty());
        const StartBar bar =
            startBarFor({.state = state, .interruptNotice = interrupted, .micWarning = mic, .cameraWarning = camera});
        EXPECT_EQ(bar.notices, (QStringList{QString::fromStdString(interrupted), QString::fromStdString(mic),
                                            QString::fromStdString(camera)}))
            << state.debugText();
    }
    EXPECT_EQ(startBarFor({.micWarning = mic}).notices, QStringList{QString::fromStdString(mic)});

    // The package's trouble follows the interruption, and is said once when it is the interruption (a full disk).
    const PackageTrouble moved = PackageTrouble::finishedAfterMove("/elsewhere/a.recording");
    EXPECT_EQ(startBarFor({.interruptNotice = interrupted, .packageTrouble = moved}).notices,
              (QStringList{QString::fromStdString(interrupted), QString::fromStdString(moved.text)}));
    const PackageTrouble full = PackageTrouble::roomRunningOut(1200 * 1000);
    // The trouble's text equals the interruption, so it is listed once.
    EXPECT_EQ(startBarFor({.interruptNotice = full.text, .packageTrouble = full}).notices,
              QStringList{QString::fromStdString(full.text)});
    // A folder gone while recording fails the recording, whose message says so; told during the recording.
    const PackageTrouble gone = PackageTrouble::gone();
    // In the failed state the failure message already says the folder is gone, so no notice
    // repeats it; while recording the notice carries it.
    EXPECT_TRUE(startBarFor({.state = State::failed("这段录制已丢失：…"), .packageTrouble = gone}).notices.isEmpty());
    EXPECT_EQ(startBarFor({.state = State::recording(), .packageTrouble = gone}).notices,
              QStringList{QString::fromStdString(gone.text)});
}

// A source that the last look found without a sound server is tried all the same (the server may be back,
// and the session tells when it is not); one missing from a server that answers is not.
TEST(RecorderBarTest, SideStreamsNeedTheirAccessAndSomethingToRecordThemFromButSystemAudioNoAccess) {
    constexpr Status yes = Status::granted, no = Status::denied, unknown = Status::notDetermined,
                     away = Status::unavailable;
    struct Case {
        const char* name;
        StartPermissions permissions;
        bool keyboard, microphone, systemAudio, camera;
    };
    // Every wish on, the zoom text and window 9, so each row changes only the statuses.
    StartWishes all{.keyboard = true,
                    .microphone = true,
                    .systemAudio = true,
                    .camera = true,
                    .cameraModeRaw = "放大",
                    .scope = CaptureScope::window(9)};
    // The permission sets are input events, microphone, camera, then system audio and whether a
    // sound server answered. A microphone away with no answering server is still tried, but away
    // while the server answers is dropped. System audio survives not determined, and is dropped
    // only when refused or missing from an answering server.
    for (const auto& c : std::initializer_list<Case>{
             {"all granted", {yes, yes, yes}, true, true, true, true},
             {"no input events", {no, yes, yes}, false, true, true, true},
             {"microphone not asked", {yes, unknown, yes}, true, false, true, true},
             {"camera refused", {yes, yes, no}, true, true, true, false},
             {"refused or not asked", {unknown, no, unknown}, false, false, true, false},
             {"no sound server at the last look", {yes, away, yes, away, false}, true, true, true, true},
             {"a sound server without a microphone", {yes, away, yes, yes, true}, true, false, true, true},
             {"a sound server without a sink", {yes, yes, yes, away, true}, true, true, false, true},
             {"system audio refused", {yes, yes, yes, no, true}, true, true, false, true},
         }) {
        EXPECT_EQ(startArgumentsFor(all, c.permissions), (StartArguments{.keyboard = c.keyboard,
                                                                         .microphone = c.microphone,
                                                                         .systemAudio = c.systemAudio,
                                                                         .cameraMode = CameraMode::zoom,
                                                                         .scope = CaptureScope::window(9),
                                                                         .camera = c.camera}))
            << c.name;
    }
    // With nothing wished, the result is the default arguments whatever the statuses.
    StartWishes none{.systemAudio = false, .cameraModeRaw = "放大"};
    EXPECT_EQ(startArgumentsFor(none, {yes, yes, yes}), StartArguments{});
    EXPECT_EQ(startArgumentsFor(none, {yes, away, yes, away, false}), StartArguments{});
}

// Only the exact text "3D 透视" gives perspective; a lower-case d, an English word or an empty text
// all give zoom.
TEST(RecorderBarTest, OnlyThePerspectiveTextRecordsInPerspective) {
    struct Case {
        const char* raw;
        CameraMode mode;
    };
    for (const auto& [raw, mode] : std::array<Case, 5>{{
             {"3D 透视", CameraMode::perspective},
             {"放大", CameraMode::zoom},
             {"3d 透视", CameraMode::zoom},
             {"perspective", CameraMode::zoom},
             {"", CameraMode::zoom},
         }})
        EXPECT_EQ(startArgumentsFor({.cameraModeRaw = QString::fromUtf8(raw)}, {}).cameraMode, mode) << raw;
}

// The default text is "放大". Setting the same text again emits no rawChanged but still writes it. A
// text written straight into the file is kept as the raw text while the mode reads zoom.
TEST(RecorderBarTest, TheCameraModeIsRememberedAndAJunkTextIsKeptButRecordsInZoom) {
    testing::ScratchFolder scratch;
    const QString file = QString::fromStdString((scratch.path() / "settings.ini").string());
    {
        settings::SettingsStore store(file);
        CameraModeSetting setting(store);
        EXPECT_EQ(setting.raw(), "放大");
        EXPECT_EQ(setting.mode(), CameraMode::zoom);
        QSignalSpy changed(&setting, &CameraModeSetting::rawChanged);
        setting.setRaw("放大");
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(store.stringValue("cameraMode"), "放大");  // written all the same
        setting.setRaw("3D 透视");
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(setting.mode(), CameraMode::perspective);
    }
    {
        // A second store on the same file reads back the perspective text set above.
        settings::SettingsStore store(file);
        EXPECT_EQ(CameraModeSetting(store).mode(), CameraMode::perspective);
    }
    // Written with QSettings directly, not through CameraModeSetting, so the junk text reaches the
    // setting only by being read from the file.
    QSettings(file, QSettings::IniFormat).setValue("cameraMode", "Fisheye");
    settings::SettingsStore store(file);
    CameraModeSetting junk(store);
    EXPECT_EQ(junk.raw(), "Fisheye");
    EXPECT_EQ(junk.mode(), CameraMode::zoom);
}

}  // namespace
}  // namespace tavix::app
