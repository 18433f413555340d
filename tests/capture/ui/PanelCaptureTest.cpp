// The recording panels stay out of the recording: a real session records a region of another program's
// four-coloured window with both panels standing on it, and screen.mov shows the pattern where they stand;
// on the bare desktop (no window beneath, no wallpaper pixmap) it shows the desktop as the screen did, also
// after the panel moved; the panel's pulsing dot alone leaves a still screen idle. A real mark hot key
// lights the panel's chip.
#include "capture/RecordingHUD.h"
#include "capture/RecordingPanelModel.h"
#include "capture/support/CaptureEngineFixture.h"
#include "model/RecordingPackageFiles.h"
#include "PanelRig.h"
#include "support/EventLoopWaits.h"
#include "support/TestWindowProcess.h"
#include "support/X11HelperClient.h"
#include "support/ui/RealInput.h"
#include "support/ui/UiWindow.h"

#include <QQuickWindow>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace tavix {
namespace {

using testing::processEventsFor;
using testing::processEventsUntil;
using testing::TestWindowProcess;
using Case = RecordingSession::State::Case;

// The band along the bottom of the 1280 x 720 screen that holds both panels: root pixels y 512 to 704.
const Rect kBand{0, 16, 816, 192};
constexpr int kBandTopPx = 512;

class PanelCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        pattern_ =
            std::make_unique<TestWindowProcess>(std::getenv("DISPLAY"), Rect{0, 0, 1280, 720}, "Pattern", "TestWindow");
    }
    void TearDown() override {
        RecordingHUD::shared().hide();
        if (rig_.session->state().kind() == Case::recording) stop();
    }

    void start(bool camera, bool marks) {
        const uint32_t display = firstDisplay();
        rig_.shortcuts->setManualMarksEnabled(marks);
        rig_.session->start(std::nullopt, false, rig_.shortcuts.get(), false, false, CameraMode::zoom,
                            CaptureScope::region(display, kBand), camera,
                            camera ? std::optional(testing::PanelRig::kCamera) : std::nullopt);
        ASSERT_TRUE(processEventsUntil(
            [&] {
                const Case kind = rig_.session->state().kind();
                return kind == Case::recording || kind == Case::failed;
            },
            60000));
        ASSERT_EQ(rig_.session->state().kind(), Case::recording) << rig_.session->state().debugText();
    }
    std::filesystem::path stop() {
        rig_.session->stop();
        EXPECT_TRUE(processEventsUntil(
            [&] {
                const Case kind = rig_.session->state().kind();
                return kind == Case::finished || kind == Case::failed;
            },
            60000));
        EXPECT_EQ(rig_.session->state().kind(), Case::finished) << rig_.session->state().debugText();
        return rig_.session->state().package();
    }
    uint32_t firstDisplay();

    std::unique_ptr<TestWindowProcess> pattern_;
    testing::PanelRig rig_;
    testing::RealInput input_;
};

uint32_t PanelCaptureTest::firstDisplay() {
    testing::X11HelperClient helper(std::getenv("DISPLAY"));
    return helper.firstOutput();
}

TEST_F(PanelCaptureTest, BothPanelsAreLeftOutOfTheRecordingAndAMarkLightsItsChip) {
    ASSERT_NO_FATAL_FAILURE(start(true, true));
    RecordingHUD::shared().show(std::nullopt, *rig_.session, rig_.shortcuts.get(), [] {});
    RecordingHUD::shared().showCameraPreview(&rig_.session->camera());
    ASSERT_TRUE(RecordingHUD::shared().isCameraShown());
    QWindow* panel = RecordingHUD::shared().panelWindow();
    ASSERT_TRUE(processEventsUntil([&] { return panel->isExposed(); }, 5000));

    // The zoom-in hot key (Alt+1): its chip lights, and zooming out becomes the active mark.
    RecordingPanelModel& model = *RecordingHUD::shared().panelModel();
    input_.keys({"alt+1"});
    ASSERT_TRUE(processEventsUntil([&] { return model.zoomInLit(); }, 5000));
    static_cast<QQuickWindow*>(panel)->grabWindow().save(
        testing::screenshotPath("capture", "recording-panel-zoomed-in"));
    EXPECT_TRUE(model.zoomOutActive());
    EXPECT_FALSE(model.zoomInActive());

    processEventsFor(2000);
    EXPECT_NE(model.timeText(), "00:00") << "the time runs with the session";
    const std::filesystem::path package = stop();
    RecordingHUD::shared().hide();

    const media::RgbaImage picture = testing::lastPicture(package / package::kScreenFile);
    ASSERT_EQ(picture.width, 816);
    ASSERT_EQ(picture.height, 192);
    const auto inBand = [](int x, int rootY) { return std::pair(x, rootY - kBandTopPx); };
    std::vector<testing::ColourAt> points;
    for (const auto& [x, rootY, rgb] : {std::tuple{480, 650, TestWindowProcess::kBottomLeft},
                                        {560, 668, TestWindowProcess::kBottomLeft},
                                        {700, 668, TestWindowProcess::kBottomRight},
                                        {800, 688, TestWindowProcess::kBottomRight},
                                        {110, 610, TestWindowProcess::kBottomLeft},
                                        {40, 600, TestWindowProcess::kBottomLeft},
                                        {150, 680, TestWindowProcess::kBottomLeft}}) {
        const auto [px, py] = inBand(x, rootY);
        points.push_back({px, py, rgb});
    }
    testing::expectColours(picture, points, "the pattern where the recording panel and the camera card stand");
}

// Nothing but the desktop beneath the panel: a compositor paints it there itself (here xcompmgr, on the
// composited test desktop), and nothing beneath a shown panel can be read back. The recording shows what the
// screen showed there before the panel came, where it first stood and where it was moved to, never black.
TEST_F(PanelCaptureTest, OnTheBareDesktopThePanelsPlaceShowsTheDesktopAsTheScreenDid) {
    pattern_.reset();
    testing::X11HelperClient helper(std::getenv("DISPLAY"));
    constexpr uint32_t kTeal = 0x2a7f7a;  // what a bare display shows; a compositor paints its own background
    helper.setRootBackground(kTeal);
    processEventsFor(300);
    const uint32_t desktop = helper.screenPixels(640, 668, 1, 1).front();

    RecordingHUD::shared().show(std::nullopt, *rig_.session, rig_.shortcuts.get(), [] {});
    QWindow* panel = RecordingHUD::shared().panelWindow();
    ASSERT_TRUE(processEventsUntil([&] { return panel->isExposed(); }, 5000));
    processEventsFor(300);
    const QPoint first = panel->position();
    ASSERT_NO_FATAL_FAILURE(start(false, false));
    processEventsFor(800);
    panel->setPosition(first + QPoint(-300, -60));
    ASSERT_TRUE(processEventsUntil([&] { return panel->position() == first + QPoint(-300, -60); }, 5000));
    processEventsFor(RecordingHUD::kStillAfterMove.count() + 700);
    helper.sync();
    const uint32_t onScreen = helper.screenPixels(first.x() - 300 + 170, first.y() - 60 + 24, 1, 1).front();
    const std::filesystem::path package = stop();
    RecordingHUD::shared().hide();
    helper.setRootBackground(0);

    const media::RgbaImage picture = testing::lastPicture(package / package::kScreenFile);
    ASSERT_EQ(picture.height, 192);
    std::vector<testing::ColourAt> points;
    // The plate's left end, its stop button's place and the mark chips', where it stood first and where it
    // stands now; and the screen beside it.
    for (const QPoint& place : {first, first + QPoint(-300, -60)})
        for (const int x : {20, 120, 300}) points.push_back({place.x() + x, place.y() + 24 - kBandTopPx, desktop});
    points.push_back({20, 20, desktop});
    testing::expectColours(picture, points, "the desktop where the panel stood and stands");
    EXPECT_NE(onScreen, desktop) << "the panel itself is on screen where it was moved to";
}

TEST_F(PanelCaptureTest, ThePulsingDotLeavesAStillScreenIdle) {
    ASSERT_NO_FATAL_FAILURE(start(false, false));
    RecordingHUD::shared().show(std::nullopt, *rig_.session, nullptr, [] {});
    processEventsFor(2000);
    stop();
    ASSERT_TRUE(rig_.session->lastCaptureReport());
    const ScreenCaptureEngine::Report& report = *rig_.session->lastCaptureReport();
    std::printf("panel-only recording: %lld complete, %lld idle frames\n", (long long)report.completeFrames,
                (long long)report.idleFrames);
    // A dot that reached the picture would make nearly every one of the ~120 frames a complete one; what
    // counts is the first picture and the few moments the panel's coming and the clock's ticks were checked.
    EXPECT_LT(report.completeFrames, 12);
    EXPECT_GT(report.idleFrames, 10 * report.completeFrames);
}

}  // namespace
}  // namespace tavix
