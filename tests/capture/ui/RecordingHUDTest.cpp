// The recording panel and the camera panel on a real display: where they stand, how they float, what they
// show (screenshots of the idle panel, lit and active chips, marks off, sound that ended while recording, a
// package moved while recording and the camera card), the stop
// button under a real click, the chip flash of two quick marks, and the windows show hides and hide brings
// back.
#include "capture/CameraPreviewModel.h"
#include "capture/KeyWindow.h"
#include "capture/RecordingHUD.h"
#include "capture/RecordingPanelModel.h"
#include "capture/ScreenPixelMapping.h"
#include "platform/x11/OwnPanels.h"
#include "PanelRig.h"
#include "support/EventLoopWaits.h"
#include "support/PrivateAudioServer.h"
#include "support/TestDesktop.h"
#include "support/TestWindowProcess.h"
#include "support/ui/QtTwoMonitors.h"
#include "support/X11HelperClient.h"
#include "support/ui/RealInput.h"
#include "support/ui/UiWindow.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickView>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace tavix {
namespace {

using testing::processEventsFor;
using testing::processEventsUntil;
using Kind = RecordedEvent::Kind;
using Case = RecordingSession::State::Case;

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

class RecordingHUDTest : public ::testing::Test {
protected:
    void TearDown() override { RecordingHUD::shared().hide(); }

    QQuickView& panelView() { return static_cast<QQuickView&>(*RecordingHUD::shared().panelWindow()); }
    QQuickItem* panelItem(const char* name) {
        return panelView().rootObject()->findChild<QQuickItem*>(QString::fromLatin1(name));
    }
    // Shows the panel and waits for its first frames.
    void showPanel(std::function<void()> stop = [] {}) {
        RecordingHUD::shared().show(std::nullopt, *rig_.session, rig_.shortcuts.get(), std::move(stop));
        ASSERT_TRUE(processEventsUntil([&] { return panelView().isExposed(); }, 10000));
        processEventsFor(150);
    }
    // Records the whole display (with system audio and the microphone when `sound`), the panel shown.
    void recordWithPanel(bool sound) {
        testing::X11HelperClient helper(std::getenv("DISPLAY"));
        rig_.session->start(std::nullopt, false, rig_.shortcuts.get(), sound, sound, CameraMode::zoom,
                            CaptureScope::display(helper.firstOutput()), false, std::nullopt);
        ASSERT_TRUE(processEventsUntil([&] { return rig_.session->state().kind() != Case::preparing; }, 60000));
        ASSERT_EQ(rig_.session->state().kind(), Case::recording) << rig_.session->state().debugText();
        ASSERT_NO_FATAL_FAILURE(showPanel());
    }
    void screenshot(QWindow* window, const char* name) {
        static_cast<QQuickWindow*>(window)->grabWindow().save(testing::screenshotPath("capture", name));
    }

    testing::PanelRig rig_;
    testing::RealInput input_;
};

TEST_F(RecordingHUDTest, ThePanelFloatsAtTheBottomCentreAndShowsTimeChipsAndStop) {
    int stops = 0;
    showPanel([&] { ++stops; });
    QQuickView& view = panelView();
    // 1280 x 720 without a window manager: no work area, the whole monitor.
    EXPECT_EQ(view.geometry(), QRect(470, 644, 340, 48));
    EXPECT_TRUE(view.flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(view.flags().testFlag(Qt::FramelessWindowHint));
    const std::vector<std::string> states = testing::atomNames(uint32_t(view.winId()), "_NET_WM_STATE");
    for (const char* state : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR"})
        // A window manager keeps the state itself; openbox says "every desktop" by _NET_WM_DESKTOP alone.
        if (!testing::windowManaged() || std::string_view(state) != "_NET_WM_STATE_STICKY") {
            EXPECT_TRUE(contains(states, state)) << state;
        }
    EXPECT_FALSE(view.mask().isEmpty()) << "without a compositor the corners are cut by a shape";
    EXPECT_FALSE(view.mask().contains(QPoint(1, 1)));
    EXPECT_TRUE(view.mask().contains(QPoint(170, 24)));
    EXPECT_EQ(RecordingHUD::placement(PanelSpot::bottomCentre, {"tavix", "--hud-demo"}), (Rect{40, 40, 340, 48}));

    RecordingPanelModel& model = *RecordingHUD::shared().panelModel();
    EXPECT_EQ(model.timeText(), "00:00");
    EXPECT_TRUE(model.showsChips());
    EXPECT_EQ(model.zoomInText(), "Alt+1");
    EXPECT_EQ(model.zoomOutText(), "Alt+2");
    EXPECT_TRUE(model.zoomInActive()) << "zooming in is what makes sense first";
    EXPECT_FALSE(model.zoomOutActive());
    EXPECT_TRUE(panelItem("zoomInChip")->isVisible());
    screenshot(&view, "recording-panel-idle");

    // The idle plate: the panel's dark fill; the active chip lighter than the dim one.
    const QImage idle = view.grabWindow();
    EXPECT_TRUE(testing::nearColour(idle.pixelColor(20, 8), QColor(25, 25, 25), 8));
    const auto chipCentre = [&](const char* name) {
        QQuickItem* chip = panelItem(name);
        return chip->mapToScene(QPointF(3, chip->height() / 2)).toPoint();
    };
    EXPECT_GT(idle.pixelColor(chipCentre("zoomInChip")).lightness(),
              idle.pixelColor(chipCentre("zoomOutChip")).lightness());

    model.takeMark(RecordingMarkPulse{Kind::zoomIn, 1});
    EXPECT_TRUE(model.zoomInLit());
    processEventsFor(60);
    screenshot(&view, "recording-panel-chip-lit");
    const QColor lit = view.grabWindow().pixelColor(chipCentre("zoomInChip"));
    EXPECT_TRUE(testing::nearColour(lit, QColor(125, 211, 252), 30)) << "the lit chip is sky blue";
    ASSERT_TRUE(processEventsUntil([&] { return !model.zoomInLit(); }, 5000));

    rig_.shortcuts->setManualMarksEnabled(false);
    processEventsFor(100);
    EXPECT_FALSE(model.showsChips());
    EXPECT_FALSE(panelItem("zoomInChip")->isVisible());
    EXPECT_FALSE(panelItem("zoomOutChip")->isVisible());
    screenshot(&view, "recording-panel-marks-off");

    QQuickItem* stop = panelItem("stopButton");
    input_.movePointer(view.mapToGlobal(stop->mapToScene(QPointF(stop->width() / 2, stop->height() / 2)).toPoint()));
    input_.pressButton(1);
    input_.releaseButton(1);
    input_.settle(view);
    EXPECT_TRUE(processEventsUntil([&] { return stops == 1; }, 5000));
}

// Sized by the device pixel ratio Qt draws it with (1 here; 2 in the run under QT_SCALE_FACTOR=2): the whole
// panel, its stop button included, stands on the monitor, and a real click on the stop button stops.
TEST_F(RecordingHUDTest, ThePanelIsWholeOnItsMonitorAtTheRatioQtDrawsItWith) {
    int stops = 0;
    showPanel([&] { ++stops; });
    QQuickView& view = panelView();
    const double ratio = view.devicePixelRatio();
    const Rect pixels = rootPixelsOf(view.geometry(), view);
    EXPECT_NEAR(pixels.width, 340 * ratio, 1);
    EXPECT_NEAR(pixels.height, 48 * ratio, 1);
    EXPECT_NEAR(pixels.maxY(), 720 - 28 * ratio, 1) << "28 points above the bottom";
    EXPECT_NEAR(pixels.x + pixels.width / 2, 640, 1) << "centred";
    EXPECT_TRUE(pixels.x >= 0 && pixels.y >= 0 && pixels.maxX() <= 1280 && pixels.maxY() <= 720);
    QQuickItem* stop = panelItem("stopButton");
    const QRectF stopArea = stop->mapRectToScene(QRectF(0, 0, stop->width(), stop->height()));
    EXPECT_LE(stopArea.right(), view.width()) << "the stop button is cut off";
    EXPECT_LE(stopArea.bottom(), view.height());
    screenshot(&view, ratio > 1 ? "recording-panel-scaled" : "recording-panel-unscaled");

    const QPoint centre = view.mapToGlobal(stopArea.center().toPoint());
    const Rect root = rootPixelsOf(QRect(centre, QSize(0, 0)), view);
    input_.movePointer(QPoint(int(root.x), int(root.y)));
    input_.pressButton(1);
    input_.releaseButton(1);
    input_.settle(view);
    EXPECT_TRUE(processEventsUntil([&] { return stops == 1; }, 5000)) << "停止 does not stop";
}

// On two monitors the panels stand on the one that holds the larger part of Tavix's window, else on the
// primary, whatever monitor has the display's output.
TEST_F(RecordingHUDTest, ThePanelsStandOnTheMonitorOfTavixsWindow) {
    testing::QtTwoMonitors monitors(std::getenv("DISPLAY"), 1280, 720);
    QWindow main;
    main.setGeometry(500, 100, 600, 400);  // 140 pixels of it on LEFT, 460 on RIGHT
    main.show();
    ASSERT_TRUE(processEventsUntil([&] { return main.isExposed(); }, 10000));
    setMainWindow(&main);
    EXPECT_EQ(RecordingHUD::placement(PanelSpot::bottomCentre, {}), (Rect{790, 644, 340, 48}));
    EXPECT_EQ(RecordingHUD::placement(PanelSpot::cameraBottomLeft, {}), (Rect{672, 532, 156, 156}));
    showPanel();
    EXPECT_EQ(panelView().geometry(), QRect(790, 644, 340, 48));
    processEventsFor(300);
    if (const std::optional<QImage> screen = x11::grabRootPixels({0, 0, 1280, 720}))
        screen->save(testing::screenshotPath("capture", "recording-panel-on-right-monitor"));
    RecordingHUD::shared().hide();

    main.hide();
    setMainWindow(nullptr);
    EXPECT_EQ(RecordingHUD::placement(PanelSpot::bottomCentre, {}), (Rect{150, 644, 340, 48})) << "the primary";
}

// Through the window manager when one runs (it moves the window while the button is held), by hand without.
// The sound server dies while recording with system audio and the microphone: the panel says so at once, in a
// word beside the chips and naming the streams where there is room (screenshots), and the recording goes on.
TEST_F(RecordingHUDTest, ThePanelTellsOfSoundThatEndedWhileRecording) {
    auto server = testing::PrivateAudioServer::start();
    ASSERT_TRUE(server) << server.error();
    ASSERT_NO_FATAL_FAILURE(recordWithPanel(true));
    RecordingPanelModel& model = *RecordingHUD::shared().panelModel();
    EXPECT_TRUE(model.noticeText().isEmpty());
    EXPECT_FALSE(panelItem("noticeText")->isVisible());
    processEventsFor(500);

    (*server)->crash();
    ASSERT_TRUE(processEventsUntil([&] { return rig_.session->endedSideStreams().size() == 2; }, 10000));
    processEventsFor(100);
    EXPECT_EQ(model.noticeText().toStdString(), "⚠ 素材中断");
    QQuickItem* notice = panelItem("noticeText");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(notice->property("truncated").toBool()) << "the word fits beside the chips";
    screenshot(&panelView(), "recording-panel-sound-lost");

    rig_.shortcuts->setManualMarksEnabled(false);
    processEventsFor(100);
    EXPECT_EQ(model.noticeText().toStdString(), "⚠ 系统声音、麦克风已中断");
    EXPECT_FALSE(notice->property("truncated").toBool()) << "the streams are named in full";
    screenshot(&panelView(), "recording-panel-sound-lost-marks-off");
    EXPECT_EQ(rig_.session->state().kind(), Case::recording) << "the picture goes on";

    rig_.session->stop();
    ASSERT_TRUE(processEventsUntil([&] { return rig_.session->state().kind() != Case::finishing; }, 60000));
    EXPECT_EQ(rig_.session->state().kind(), Case::finished) << rig_.session->state().debugText();
}

// The package folder moved while recording: the panel says so at once, in a word beside the chips and whole where
// there is room (screenshots), and the recording goes on into the folder where it is now.
TEST_F(RecordingHUDTest, ThePanelTellsOfAPackageMovedWhileRecording) {
    ASSERT_NO_FATAL_FAILURE(recordWithPanel(false));
    RecordingPanelModel& model = *RecordingHUD::shared().panelModel();
    const std::filesystem::path madeAt = *rig_.session->packageURL();
    const std::filesystem::path elsewhere = rig_.folder / "Elsewhere" / madeAt.filename();
    std::filesystem::create_directories(elsewhere.parent_path());
    std::filesystem::rename(madeAt, elsewhere);

    ASSERT_TRUE(processEventsUntil([&] { return rig_.session->packageTrouble().has_value(); }, 10000));
    processEventsFor(100);
    EXPECT_EQ(model.noticeText().toStdString(), "⚠ 包已移走");
    QQuickItem* notice = panelItem("noticeText");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(notice->property("truncated").toBool()) << "the word fits beside the chips";
    screenshot(&panelView(), "recording-panel-package-moved");
    rig_.shortcuts->setManualMarksEnabled(false);
    processEventsFor(100);
    EXPECT_EQ(model.noticeText().toStdString(), "⚠ 录制包已移走，录制继续");
    EXPECT_FALSE(notice->property("truncated").toBool());
    screenshot(&panelView(), "recording-panel-package-moved-marks-off");

    rig_.session->stop();
    ASSERT_TRUE(processEventsUntil([&] { return rig_.session->state().kind() != Case::finishing; }, 60000));
    EXPECT_EQ(rig_.session->state(), RecordingSession::State::finished(elsewhere));
}

TEST_F(RecordingHUDTest, TheBackgroundDragsThePanel) {
    showPanel();
    QQuickView& view = panelView();
    const QPoint before = view.position();
    const QPoint start = view.mapToGlobal(QPoint(24, 40));  // the plate beside the dot, below the time
    input_.movePointer(start);
    input_.pressButton(1);
    processEventsFor(150);
    for (int step = 1; step <= 10; ++step) {
        input_.movePointer(start + QPoint(-10 * step, -5 * step));
        processEventsFor(20);
    }
    processEventsFor(150);
    input_.releaseButton(1);
    input_.settle(view);
    EXPECT_TRUE(processEventsUntil([&] { return view.position() == before + QPoint(-100, -50); }, 5000))
        << "at " << view.position().x() << "," << view.position().y();
}

// A top bar of 32 pixels and a dock of 48: the window manager's work area leaves them out. On a managed desktop
// the window manager works it out from the bars' struts; on the bare one the test plays the window manager.
TEST_F(RecordingHUDTest, AWindowManagersWorkAreaKeepsThePanelsOffItsBars) {
    testing::X11HelperClient helper(std::getenv("DISPLAY"));
    const Rect workArea{0, 32, 1280, 640};
    std::vector<xcb_window_t> bars;
    if (testing::windowManaged()) {
        for (const auto& [place, strut] :
             {std::pair{Rect{0, 0, 1280, 32}, std::vector<uint32_t>{0, 0, 32, 0, 0, 0, 0, 0, 0, 1279, 0, 0}},
              std::pair{Rect{0, 672, 1280, 48}, std::vector<uint32_t>{0, 0, 0, 48, 0, 0, 0, 0, 0, 0, 0, 1279}}}) {
            testing::X11HelperClient::NewWindow bar = testing::X11HelperClient::NewWindow::of(place, "Bar", "Dock");
            bar.mapped = false;
            const xcb_window_t window = helper.createWindow(bar);
            helper.setAtoms(window, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DOCK"});
            helper.setCardinals(window, "_NET_WM_STRUT_PARTIAL", strut);
            helper.map(window);
            bars.push_back(window);
        }
        helper.sync();
        ASSERT_TRUE(processEventsUntil([&] { return x11::currentWorkArea() == workArea; }, 10000))
            << "the window manager never left the bars out of its work area";
    } else {
        helper.actAsWindowManager({});
        testing::setRootCardinals("_NET_CURRENT_DESKTOP", {0});
        testing::setRootCardinals("_NET_WORKAREA", {0, 32, 1280, 640});
    }
    EXPECT_EQ(RecordingHUD::placement(PanelSpot::bottomCentre, {}), (Rect{470, 596, 340, 48}));
    EXPECT_EQ(RecordingHUD::placement(PanelSpot::bottomCentre, {"tavix", "--hud-demo"}), (Rect{40, 72, 340, 48}));
    EXPECT_EQ(RecordingHUD::placement(PanelSpot::cameraBottomLeft, {}), (Rect{32, 484, 156, 156}));
    if (!testing::windowManaged()) testing::setRootCardinals("_NET_WORKAREA", {});
    for (const xcb_window_t bar : bars) helper.destroy(bar);
    helper.sync();
    if (testing::windowManaged()) {
        EXPECT_TRUE(processEventsUntil([&] { return x11::currentWorkArea() == Rect{0, 0, 1280, 720}; }, 10000));
    }
}

TEST_F(RecordingHUDTest, TwoMarksApartLightTheSecondChipForItsOwnFullTime) {
    showPanel();
    RecordingPanelModel& model = *RecordingHUD::shared().panelModel();
    std::vector<MarkFlashState> seen;
    QObject::connect(&model, &RecordingPanelModel::changed, [&] {
        if (seen.empty() || !(seen.back() == model.flash())) seen.push_back(model.flash());
    });
    model.takeMark(RecordingMarkPulse{Kind::zoomIn, 1});
    processEventsFor(50);
    model.takeMark(RecordingMarkPulse{Kind::zoomOut, 2});
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    EXPECT_TRUE(model.zoomOutLit());
    EXPECT_FALSE(model.zoomInLit()) << "one flash at a time";
    ASSERT_TRUE(processEventsUntil([&] { return !model.zoomOutLit(); }, 5000));
    EXPECT_GE(sinceSecond.elapsed(), 135) << "the second chip stays lit for its own time";
    processEventsFor(200);
    const std::vector<MarkFlashState> expected{MarkFlashState::lit(Kind::zoomIn, 1),
                                               MarkFlashState::lit(Kind::zoomOut, 2), MarkFlashState{}};
    EXPECT_EQ(seen, expected) << "the first flash's end leaves the second one lit";
}

TEST_F(RecordingHUDTest, ShowingTwiceKeepsEveryHiddenWindowAndHideBringsThemBack) {
    QWindow main;
    main.setGeometry(100, 100, 300, 200);
    main.show();
    ASSERT_TRUE(processEventsUntil([&] { return main.isExposed(); }, 5000));
    showPanel();
    QWindow* panel = RecordingHUD::shared().panelWindow();
    EXPECT_FALSE(main.isVisible());

    // A window that came up during the recording, then a second show.
    QWindow dialog;
    dialog.setGeometry(200, 200, 200, 100);
    dialog.show();
    RecordingHUD::shared().show(std::nullopt, *rig_.session, rig_.shortcuts.get(), [] {});
    EXPECT_EQ(RecordingHUD::shared().panelWindow(), panel) << "still the one panel";
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(RecordingHUD::shared().hiddenWindows(), (std::vector<QWindow*>{&main, &dialog}));

    RecordingHUD::shared().hide();
    EXPECT_FALSE(RecordingHUD::shared().isShown());
    EXPECT_TRUE(main.isVisible()) << "the main window comes back after two shows";
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(RecordingHUD::shared().hiddenWindows().empty());
    RecordingHUD::shared().hide();  // nothing shown: nothing happens
    EXPECT_TRUE(main.isVisible());
}

TEST_F(RecordingHUDTest, ShowHandsTheFocusToTheTargetProcesssWindow) {
    testing::TestWindowProcess target(std::getenv("DISPLAY"), Rect{600, 100, 200, 150}, "Target", "TestWindow");
    RecordingHUD::shared().show(int32_t(target.pid()), *rig_.session, rig_.shortcuts.get(), [] {});
    processEventsFor(100);
    auto connection = xcb_connect(std::getenv("DISPLAY"), nullptr);
    const auto focus = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->focus, target.window());
    free(focus);
    xcb_disconnect(connection);
}

TEST_F(RecordingHUDTest, TheCameraCardShowsARunningCameraOnce) {
    showPanel();
    RecordingHUD::shared().showCameraPreview(nullptr);
    EXPECT_FALSE(RecordingHUD::shared().isCameraShown());
    RecordingHUD::shared().showCameraPreview(&rig_.session->camera());
    EXPECT_FALSE(RecordingHUD::shared().isCameraShown()) << "a camera that does not run";

    const auto started = rig_.session->camera().start(testing::PanelRig::kCamera, rig_.folder.path() / "camera.mov");
    ASSERT_TRUE(started) << started.error().description();
    RecordingHUD::shared().showCameraPreview(&rig_.session->camera());
    ASSERT_TRUE(RecordingHUD::shared().isCameraShown());
    QWindow* card = RecordingHUD::shared().cameraPanelWindow();
    RecordingHUD::shared().showCameraPreview(&rig_.session->camera());
    EXPECT_EQ(RecordingHUD::shared().cameraPanelWindow(), card) << "still one camera panel";
    EXPECT_EQ(card->geometry(), QRect(32, 532, 156, 156));
    ASSERT_TRUE(processEventsUntil([&] { return card->isExposed(); }, 5000));
    processEventsFor(400);  // a few frames of the camera
    screenshot(card, "camera-card");
    const QImage picture = static_cast<QQuickWindow*>(card)->grabWindow();
    EXPECT_GT(picture.pixelColor(78, 78).lightness(), 30) << "the camera's bars, not black";
    EXPECT_FALSE(card->mask().contains(QPoint(2, 2))) << "a round window";

    RecordingHUD::shared().hide();
    EXPECT_FALSE(RecordingHUD::shared().isCameraShown());
    EXPECT_FALSE(RecordingHUD::shared().isShown());
}

}  // namespace
}  // namespace tavix
