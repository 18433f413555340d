// The recording session on a private X display, with real capture, real files and synthetic cameras.
#include "capture/support/SessionFixture.h"

#include "base/concurrency/HostClock.h"
#include "base/files/FolderLock.h"
#include "platform/x11/KeyCodeTable.h"
#include "platform/x11/ModifierMasks.h"
#include "platform/x11/XTestKeyboard.h"
#include "support/FileSizeLimit.h"
#include "support/ScopedEnv.h"
#include "support/XTestInput.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tavix {
namespace {

using Case = RecordingSession::State::Case;
using Kind = RecordedEvent::Kind;
using MarkPulse = RecordingSession::MarkPulse;
using State = RecordingSession::State;

constexpr const char* kMonitorGone = "屏幕捕获意外停止：录制的显示器已断开连接";

class RecordingSessionTest : public testing::SessionFixture {
protected:
    void pressShortcut(const Shortcut& shortcut) {
        if (!keyboard_) {
            auto keyboard = x11::XTestKeyboard::open(server_->display());
            ASSERT_TRUE(keyboard) << keyboard.error();
            keyboard_ = std::move(*keyboard);
        }
        keyboard_->press(shortcut);
    }
    // A start of `scope` fails with `refusal` and makes nothing: the library holds the earlier recording alone,
    // still named as the session's package.
    void expectRefusedAndNothingMade(const CaptureScope& scope, const std::string& refusal,
                                     const std::filesystem::path& earlier) {
        SCOPED_TRACE(refusal);
        start({.scope = scope});
        ASSERT_TRUE(waitForState(Case::failed)) << session_->state().debugText();
        EXPECT_EQ(session_->state(), State::failed(refusal));
        EXPECT_EQ(session_->packageURL(), earlier);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(libraryRoot()), {}), 1);
    }
    bool anotherClientHolds(const Shortcut& shortcut) {
        return helper_->grabKey(*x11::xKeycodeForVirtualKey(shortcut.keyCode),
                                x11::xModifierMask(shortcut.modifierFlags));
    }

    std::unique_ptr<x11::XTestKeyboard> keyboard_;
};

TEST_F(RecordingSessionTest, MarksPulseInSequenceAndTheTickerMirrorsTheCounts) {
    std::vector<MarkPulse> pulses;
    std::vector<bool> zoomedIn;
    QObject::connect(session_.get(), &RecordingSession::lastMarkChanged, [&] {
        if (session_->lastMark()) pulses.push_back(*session_->lastMark());
    });
    startRecording({.marks = true});
    EXPECT_FALSE(session_->hotkeyWarning());
    EXPECT_TRUE(session_->hasTicker());
    testing::XTestInput input(server_->display());
    input.moveTo(100, 100);
    input.click(1);
    input.sync();
    for (const Shortcut& shortcut :
         {ShortcutSettings::kDefaultZoomIn, ShortcutSettings::kDefaultZoomIn, ShortcutSettings::kDefaultZoomOut}) {
        const size_t before = pulses.size();
        pressShortcut(shortcut);
        ASSERT_TRUE(waitFor([&] { return pulses.size() > before; }));
        zoomedIn.push_back(session_->isZoomedIn());
    }
    EXPECT_EQ(pulses, (std::vector<MarkPulse>{{Kind::zoomIn, 1}, {Kind::zoomIn, 2}, {Kind::zoomOut, 3}}));
    EXPECT_EQ(zoomedIn, (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(waitFor([&] {
        return session_->zoomInCount() == 2 && session_->zoomOutCount() == 1 && session_->markerCount() == 1;
    })) << session_->zoomInCount()
        << " " << session_->zoomOutCount() << " " << session_->markerCount();
    EXPECT_TRUE(waitFor([&] { return session_->elapsed() > 0.3; }));
    // While recording, meta.json says what a crash would leave: a recording that did not end.
    const nlohmann::json running = testing::metaJsonOf(*session_->packageURL());
    EXPECT_EQ(running.value("interrupted", false), true);
    EXPECT_EQ(running.value("interruptReason", ""), "录制未正常结束：程序在录制途中退出");
    EXPECT_FALSE(running.contains("duration"));
    double firstFrame = 0;
    EXPECT_TRUE(waitFor([&] {
        firstFrame = testing::metaJsonOf(*session_->packageURL()).value("firstFramePTS", 0.0);
        return firstFrame > 0;
    }));
    // The length runs from the first frame, which a busy machine grabs after the recording began.
    EXPECT_TRUE(waitFor([&] { return hostNow() > firstFrame + 0.35; }));
    // Readers in this process and in others tell the package being recorded from one left by a crash.
    EXPECT_TRUE(files::isFolderLocked(*session_->packageURL()));
    std::filesystem::path package;
    QObject::connect(session_.get(), &RecordingSession::stateChanged, [&] {
        if (session_->state().kind() == Case::finished) {
            EXPECT_FALSE(files::isFolderLocked(*session_->packageURL()));
        }
    });
    const nlohmann::json finished = testing::metaJsonOf(package = stopRecording());
    EXPECT_FALSE(files::isFolderLocked(package));
    EXPECT_EQ(finished.value("interrupted", true), false);
    EXPECT_FALSE(finished.contains("interruptReason"));
    EXPECT_GT(finished.value("duration", 0.0), 0.3);
    EXPECT_FALSE(session_->hasTicker());

    // The next recording counts from the start again; without marks no hot key is held.
    pulses.clear();
    startRecording({.marks = true});
    EXPECT_EQ(session_->lastMark(), std::nullopt);
    EXPECT_EQ(session_->zoomInCount(), 0);
    EXPECT_EQ(session_->elapsed(), 0);
    pressShortcut(ShortcutSettings::kDefaultZoomOut);
    ASSERT_TRUE(waitFor([&] { return !pulses.empty(); }));
    EXPECT_EQ(pulses.front(), (MarkPulse{Kind::zoomOut, 1}));
    stopRecording();
    startRecording({.marks = false});
    EXPECT_TRUE(anotherClientHolds(ShortcutSettings::kDefaultZoomIn)) << "the session holds no hot key";
    stopRecording();
}

TEST_F(RecordingSessionTest, HotKeysHeldByAnotherClientBecomeAWarningAndTheRecordingGoesOn) {
    const std::string tail = "的快捷键注册失败，可能已被其它 App 占用。换一个组合再试。";
    ASSERT_TRUE(anotherClientHolds(ShortcutSettings::kDefaultZoomOut));
    startRecording({.marks = true});
    EXPECT_EQ(session_->hotkeyWarning(), "还原标记" + tail);
    stopRecording();

    ASSERT_TRUE(anotherClientHolds(ShortcutSettings::kDefaultZoomIn));
    startRecording({.marks = true});
    EXPECT_EQ(session_->hotkeyWarning(), "放大标记、还原标记" + tail);
    stopRecording();
    EXPECT_TRUE(session_->hotkeyWarning()) << "a warning stays until the next start";
    startRecording();
    EXPECT_FALSE(session_->hotkeyWarning());
}

TEST_F(RecordingSessionTest, AMissingCameraOrMicrophoneIsAWarningAndTheRecordingGoesOnWithoutIt) {
    // A recording with the microphone first: its recorder keeps the first sample's time afterwards.
    startRecording({.microphone = true});
    // The sound server may take a while to deliver on a busy machine.
    ASSERT_TRUE(waitFor([&] { return session_->mic().sampleCount() > 0; }));
    const auto withMicrophone = stopRecording();
    EXPECT_FALSE(session_->micWarning());
    EXPECT_TRUE(testing::metaJsonOf(withMicrophone).contains("micFirstSamplePTS"));

    makeSession({});
    {
        testing::ScopedEnv noSoundServer("PULSE_SERVER", "unix:/nonexistent/tavix-no-server");
        startRecording({.microphone = true, .camera = true});
    }
    EXPECT_EQ(session_->cameraWarning(), "摄像头启动失败：找不到可用的摄像头。已按无画中画继续录制。");
    ASSERT_TRUE(session_->micWarning());
    EXPECT_TRUE(session_->micWarning()->starts_with("麦克风启动失败：麦克风会话创建失败："));
    EXPECT_TRUE(session_->micWarning()->ends_with("。已按静音继续录制。"));
    const auto package = stopRecording();
    const nlohmann::json meta = testing::metaJsonOf(package);
    EXPECT_EQ(meta.value("hasCamera", true), false);
    EXPECT_EQ(meta.value("hasMicrophone", true), false);
    EXPECT_FALSE(meta.contains("cameraFirstFramePTS"));
    EXPECT_FALSE(meta.contains("micFirstSamplePTS"));
    EXPECT_FALSE(std::filesystem::exists(package / "camera.mov"));
    EXPECT_FALSE(std::filesystem::exists(package / "mic.m4a"));

    // The same session again, this time with a recorder that ran before.
    {
        testing::ScopedEnv noSoundServer("PULSE_SERVER", "unix:/nonexistent/tavix-no-server");
        startRecording({.microphone = true});
    }
    spin(0.3);
    EXPECT_FALSE(testing::metaJsonOf(stopRecording()).contains("micFirstSamplePTS"));
}

TEST_F(RecordingSessionTest, ARootThatCannotBeMadeFailsTheStartWithoutAFolder) {
    std::ofstream(folder_ / "plain-file") << "x";
    const std::filesystem::path root = folder_ / "plain-file" / "Tavix";
    library_->setRoot(root);
    start({});
    EXPECT_EQ(session_->state(), State::preparing());
    ASSERT_TRUE(waitForState(Case::failed));
    EXPECT_EQ(session_->state(),
              State::failed("无法写入录制目录：" + root.string() + "。检查路径是否存在或有写权限。"));
    EXPECT_FALSE(std::filesystem::exists(root));
    EXPECT_EQ(session_->packageURL(), std::nullopt);
    EXPECT_TRUE(session_->canRestart());
}

TEST_F(RecordingSessionTest, WithoutAMonitorTheStartFailsAndTheEarlierPackageStaysNamed) {
    const auto earlier = recordBriefly();
    ASSERT_TRUE(std::filesystem::exists(earlier / "meta.json"));
    helper_->switchMonitorsOff();
    helper_->sync();
    start({});
    ASSERT_TRUE(waitForState(Case::failed));
    EXPECT_EQ(session_->state(), State::failed("没有可用的显示器"));
    EXPECT_EQ(session_->packageURL(), earlier);
    EXPECT_TRUE(std::filesystem::exists(earlier / "meta.json"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(libraryRoot()), {}), 1);
}

// A region with no part on its display is refused before anything is made, never recorded as the whole display:
// beyond the 320 x 180 screen on either side, on a display that is gone (never recorded on another), touching it by
// less than a pixel, holding less of it than a picture needs, or without an area. The refusal tells it from the
// screen's top left, as it is dragged. The earlier recording stays, and stays named.
TEST_F(RecordingSessionTest, ARegionThatMissesItsDisplayFailsTheStartAndMakesNothing) {
    const auto earlier = recordBriefly();
    const uint32_t display = displayID();
    const std::pair<CaptureScope, const char*> cases[] = {
        {CaptureScope::region(display, {400, 20, 50, 50}),
         "区域不在屏幕上：区域 400,110 50×50 和显示器 0,0 320×180 没有重叠，没有录制"},
        {CaptureScope::region(display, {-60, 20, 60, 50}),
         "区域不在屏幕上：区域 -60,110 60×50 和显示器 0,0 320×180 没有重叠，没有录制"},
        {CaptureScope::region(display + 1000, {0, 200, 100, 100}),
         "区域所在的显示器已断开连接：区域 0,-120 100×100，没有录制"},
        {CaptureScope::region(display + 1000, {20, 20, 100, 100}),
         "区域所在的显示器已断开连接：区域 20,60 100×100，没有录制"},
        {CaptureScope::region(display, {310, 20, 100, 50}),
         "区域太小：区域 310,110 100×50 在显示器 0,0 320×180 上的画面 10×50 太小，录制至少要 16×16 像素，没有录制"},
        {CaptureScope::region(display, {1e308, 0, 100, 100}),
         "区域不在屏幕上：区域 1e+308,80 100×100 和显示器 0,0 320×180 没有重叠，没有录制"},
        {CaptureScope::region(display, {319.7, 20.5, 50, 50}),
         "区域不在屏幕上：区域 319.7,109.5 50×50 和显示器 0,0 320×180 只重叠了 0.3×50 像素，没有录制"},
        {CaptureScope::region(display, {20, 20, 0, 50}), "区域没有面积：宽和高都要大于 0（现在是 0×50），没有录制"},
    };
    for (const auto& [scope, refusal] : cases) expectRefusedAndNothingMade(scope, refusal, earlier);
    // A region partly on the screen is recorded as that part.
    const auto cut = recordBriefly({.scope = CaptureScope::region(display, {300, 100, 100, 100})});
    EXPECT_EQ(testing::metaJsonOf(cut)["scope"]["region"]["rect"],
              nlohmann::json::parse("[[300.0, 100.0], [20.0, 80.0]]"));
}

// A window that has closed since it was picked is not recorded, nor whatever has its ID by then: the start is refused
// before anything is made, as is one that names no window.
TEST_F(RecordingSessionTest, AWindowThatHasClosedFailsTheStartAndMakesNothing) {
    const auto earlier = recordBriefly();
    const xcb_window_t closed =
        helper_->createWindow(testing::X11HelperClient::NewWindow::of({20, 20, 160, 100}, "Notes", "Notes"));
    helper_->sync();
    helper_->destroy(closed);
    helper_->sync();
    const std::pair<CaptureScope, const char*> cases[] = {
        {CaptureScope::window(closed), "要录制的窗口已关闭，没有录制"},
        {CaptureScope::window(0), "没有选中的窗口，没有录制"},
    };
    for (const auto& [scope, refusal] : cases) expectRefusedAndNothingMade(scope, refusal, earlier);
}

TEST_F(RecordingSessionTest, AScreenWriterThatCannotStartRemovesOnlyThisStartsFolder) {
    const auto earlier = recordBriefly();
    const auto earlierFiles = std::distance(std::filesystem::directory_iterator(earlier), {});
    {
        testing::FileSizeLimit nothingMayBeWritten(0);
        start({});
        ASSERT_TRUE(waitForState(Case::failed));
    }
    EXPECT_TRUE(session_->state().message().starts_with("无法创建视频写入器：")) << session_->state().debugText();
    EXPECT_EQ(session_->packageURL(), std::nullopt);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(libraryRoot()), {}), 1)
        << "this start's folder is gone";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(earlier), {}), earlierFiles);
}

TEST_F(RecordingSessionTest, AStartInASecondWhoseNameIsTakenGetsAPackageOfItsOwn) {
    // The names of this second and the next two are taken, as by recordings started just before.
    const auto now = std::chrono::system_clock::now();
    std::vector<std::filesystem::path> taken;
    std::filesystem::create_directories(libraryRoot());
    for (int second = 0; second < 3; ++second) {
        taken.push_back(library_->newPackageURL(now + std::chrono::seconds(second)));
        std::filesystem::create_directory(taken.back());
        std::ofstream(taken.back() / "meta.json") << "{\"earlier\": true}";
    }
    const auto package = recordBriefly();
    EXPECT_EQ(std::find(taken.begin(), taken.end(), package), taken.end()) << package;
    EXPECT_EQ(package.extension(), ".recording");
    EXPECT_EQ(package.stem().string().size(), std::string("yyyyMMdd-HHmmss").size());
    for (const auto& folder : taken) {
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << folder;
        EXPECT_EQ(testing::metaJsonOf(folder), nlohmann::json({{"earlier", true}})) << folder;
    }
}

TEST_F(RecordingSessionTest, StartWhileRecordingAndStopWhilePreparingChangeNothing) {
    start({});
    EXPECT_EQ(session_->state(), State::preparing());
    session_->stop();
    ASSERT_TRUE(waitFor([&] { return session_->state() != State::preparing(); }));
    ASSERT_EQ(session_->state(), State::recording()) << session_->state().debugText();
    const auto package = session_->packageURL();
    start({.camera = true});
    EXPECT_EQ(session_->state(), State::recording());
    spin(0.3);
    EXPECT_EQ(session_->packageURL(), package);
    EXPECT_FALSE(session_->cameraWarning());
    EXPECT_EQ(stopRecording(), package);
    EXPECT_FALSE(std::filesystem::exists(*package / "camera.mov"));
}

TEST_F(RecordingSessionTest, AMonitorThatGoesAwayStopsTheRecordingByItself) {
    startRecording();
    spin(0.5);
    helper_->switchMonitorsOff();
    helper_->sync();
    ASSERT_TRUE(waitForState(Case::finished)) << session_->state().debugText();
    EXPECT_EQ(session_->interruptNotice(), kMonitorGone);
    const nlohmann::json meta = testing::metaJsonOf(session_->state().package());
    EXPECT_EQ(meta.value("interrupted", false), true);
    EXPECT_EQ(meta.value("interruptReason", ""), kMonitorGone);
    ASSERT_TRUE(session_->lastCaptureReport());
    EXPECT_TRUE(session_->lastCaptureReport()->interrupted);
}

TEST_F(RecordingSessionTest, AMetaJsonThatCannotBeWrittenFailsTheFinishAndKeepsTheMedia) {
    startRecording();
    const std::filesystem::path package = *session_->packageURL();
    // The file written when the recording began gives way to a folder, which nothing can replace.
    ASSERT_TRUE(std::filesystem::exists(package / "meta.json"));
    std::filesystem::remove(package / "meta.json");
    std::filesystem::create_directory(package / "meta.json");
    spin(0.3);
    session_->stop();
    ASSERT_TRUE(waitForState(Case::failed));
    EXPECT_TRUE(session_->state().message().starts_with("录制素材已保存，但索引文件写入失败，这段录制打不开："))
        << session_->state().debugText();
    EXPECT_TRUE(std::filesystem::exists(package / "screen.mov"));
    EXPECT_TRUE(std::filesystem::exists(package / "events.jsonl"));
    EXPECT_FALSE(files::isFolderLocked(package));
    EXPECT_TRUE(session_->lastCaptureReport());
    EXPECT_TRUE(session_->canRestart());
}

// The library's folder deleted while recording (`rm -rf`), or the package's screen.mov: at the stop the session
// says the recording is lost and why, not that its media were kept and only the index failed; nothing is
// written in its place, and the next recording goes on as usual.
TEST_F(RecordingSessionTest, APackageDeletedWhileRecordingIsToldAsLost) {
    startRecording();
    std::filesystem::path package = *session_->packageURL();
    std::filesystem::remove_all(libraryRoot());
    spin(0.3);
    session_->stop();
    ASSERT_TRUE(waitForState(Case::failed));
    EXPECT_EQ(
        session_->state().message(),
        "这段录制已丢失：录制包文件夹 " + package.string() +
            " 在录制途中被删除或移到了别的磁盘，录下的内容都没有保存下来（移到别的磁盘的副本只有移动之前的部分）。");
    EXPECT_FALSE(std::filesystem::exists(package));
    EXPECT_FALSE(std::filesystem::exists(libraryRoot())) << "nothing is made again";

    startRecording();
    package = *session_->packageURL();
    std::filesystem::remove(package / "screen.mov");
    spin(0.3);
    session_->stop();
    ASSERT_TRUE(waitForState(Case::failed));
    EXPECT_EQ(session_->state().message(),
              "这段录制已丢失：录制包 " + package.string() + " 里的 screen.mov 在录制途中被删除了，画面没有保存下来。");
    EXPECT_TRUE(std::filesystem::exists(package / "events.jsonl")) << "what is left stays";
    EXPECT_FALSE(files::isFolderLocked(package));

    const std::filesystem::path next = recordBriefly();
    EXPECT_TRUE(std::filesystem::exists(next / "screen.mov"));
    EXPECT_TRUE(std::filesystem::exists(next / "meta.json"));
}

TEST_F(RecordingSessionTest, ACameraWriterFailureJoinsTheScreensInterruption) {
    startRecording({.camera = true});
    {
        // camera.mov may not grow past 64 KiB (at 1.66 Mbit/s, within a second); meta.json stays far below.
        testing::FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(waitFor([&] { return session_->camera().failure().has_value(); }));
    }
    const std::string cameraFailure = *session_->camera().failure();
    helper_->switchMonitorsOff();
    helper_->sync();
    ASSERT_TRUE(waitForState(Case::finished)) << session_->state().debugText();
    ASSERT_TRUE(session_->lastCaptureReport() && session_->lastCaptureReport()->interruptReason);
    const std::string screenReason = *session_->lastCaptureReport()->interruptReason;
    const nlohmann::json meta = testing::metaJsonOf(session_->state().package());
    // camera.mov failed before its first fragment was whole: it kept no picture, so it is not claimed.
    EXPECT_EQ(meta.value("interruptReason", ""), screenReason + "；摄像头：" + cameraFailure + "，没有录下任何画面");
    EXPECT_EQ(session_->cameraWarning(),
              "摄像头：" + cameraFailure + "，没有录下任何画面。画面已保存，但这部分素材没有保存下来。");
    EXPECT_EQ(meta.value("hasCamera", true), false);

    // The next recording, without camera, reports nothing of it.
    helper_->setMonitor("restored", true, {0, 0, 320, 180}, {displayID()});
    helper_->sync();
    const auto next = recordBriefly();
    const nlohmann::json nextMeta = testing::metaJsonOf(next);
    EXPECT_EQ(nextMeta.value("interrupted", true), false);
    EXPECT_FALSE(nextMeta.contains("cameraFirstFramePTS"));
    EXPECT_FALSE(session_->cameraWarning());
}

}  // namespace
}  // namespace tavix
