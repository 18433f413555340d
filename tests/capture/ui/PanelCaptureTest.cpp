// The recording panels stay out of the recording: a real session records a region of another program's
// four-coloured window with both panels standing on it, and screen.mov shows the pattern where they stand;
// on the bare desktop (no window beneath, no wallpaper pixmap) it shows the desktop as the screen did, also
// after the panel moved, and as the desktop changes beneath it (a window closed or moved away leaves the
// desktop, a clock beneath keeps running, a new wallpaper comes in, the wallpaper goes, `xsetroot -solid` paints
// the root's background while the wallpaper properties still name the old pattern); windows of every
// depth, 32-bit ARGB ones too, mapped or restacked where the panel stands show there as on screen, on a
// patterned wallpaper that a smear could not pass for; the panel's pulsing dot alone leaves a still screen idle.
// A real mark hot key lights the panel's chip.
#include "capture/RecordingHUD.h"
#include "capture/RecordingPanelModel.h"
#include "base/concurrency/HostClock.h"
#include "capture/support/CaptureEngineFixture.h"
#include "model/RecordingPackageFiles.h"
#include "platform/media/VideoFrameReader.h"
#include "PanelRig.h"
#include "support/EventLoopWaits.h"
#include "support/TestWindowProcess.h"
#include "support/X11HelperClient.h"
#include "support/ui/RealInput.h"
#include "support/ui/UiWindow.h"

#include <QPainter>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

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
    Rect showPanelAndRecordTheBand();
    // Stops the recording, hides the panel and gives the root a plain black background again.
    struct Stopped {
        std::filesystem::path package;
        double firstFrame = 0;  // host seconds
    };
    Stopped stopAndClear(testing::X11HelperClient& helper);

    std::unique_ptr<TestWindowProcess> pattern_;
    testing::PanelRig rig_;
    testing::RealInput input_;
};

// Whether the screen shows 0xRRGGBB at a root pixel within a few seconds: a window manager and a compositor
// put windows on screen, and take them off, in their own time.
bool screenShows(testing::X11HelperClient& helper, int x, int y, uint32_t rgb) {
    return processEventsUntil(
        [&] {
            const uint32_t pixel = helper.screenPixels(x, y, 1, 1).front();
            return testing::nearColour(QColor::fromRgb(pixel), QColor::fromRgb(rgb), 24);
        },
        10000);
}

uint32_t rgbAt(const media::RgbaImage& picture, int x, int y) {
    const uint8_t* rgba = picture.pixel(x, y);
    return uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
}

// The middle of the pattern's square that holds a root pixel's column or row: what the movie keeps sharp.
int squareCentre(int pixel) {
    constexpr int square = testing::X11HelperClient::kPatternSquare;
    return pixel - pixel % square + square / 2;
}

// The band of the screen a recording of it shows at a moment (root pixels y kBandTopPx on, the whole width).
media::RgbaImage bandAt(const std::filesystem::path& package, double moment, double firstFrame) {
    auto movie = media::VideoFrameReader::open(package / package::kScreenFile);
    EXPECT_TRUE(movie) << movie.error().message;
    media::VideoFrame frame;
    if (!movie) return {};
    auto found = movie->frameOnDisplayAt(moment - firstFrame, frame);
    EXPECT_TRUE(found && *found) << "no frame at " << moment - firstFrame;
    return frame.image;
}

// The screen's band (live, 0xRRGGBB rows) above the recording's at the same moment, for the eye.
void saveSideBySide(const std::vector<uint32_t>& live, const media::RgbaImage& recorded, const QString& name) {
    const int width = recorded.width, height = recorded.height;
    QImage both(width, 2 * height, QImage::Format_RGB32);
    for (int row = 0; row < height; ++row)
        std::copy_n(live.begin() + row * width, width, reinterpret_cast<uint32_t*>(both.scanLine(row)));
    QPainter(&both).drawImage(
        0, height, QImage(recorded.pixels.data(), width, height, recorded.stride(), QImage::Format_RGBA8888));
    both.save(testing::screenshotPath("capture", name));
}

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

// Three other programs' windows stand where the panel comes: one is closed and one moved away while recording,
// the third is a clock that keeps ticking. Where the first two stood the recording shows the desktop, as the
// screen does beside the panel, never their old pictures; the clock beneath the panel runs on in the recording
// as it does beside it. (On the composited desktop xcompmgr paints the desktop itself: it is in no pixmap.)
TEST_F(PanelCaptureTest, TheDesktopChangingBeneathThePanelIsRecordedAsTheScreenShowsIt) {
    pattern_.reset();
    testing::X11HelperClient helper(std::getenv("DISPLAY"));
    helper.setRootBackground(0x2a7f7a);
    const Rect panel = RecordingHUD::placement(PanelSpot::bottomCentre, {});
    const int px = int(panel.x), py = int(panel.y), middleY = py + int(panel.height) / 2;
    // Each window reaches 30 pixels beyond the panel at its top, so part of it is on the screen beside it.
    auto closing = std::make_unique<TestWindowProcess>(
        std::getenv("DISPLAY"), Rect{panel.x - 30, panel.y - 30, 140, 100}, "Closing", "TestWindow");
    TestWindowProcess moving(std::getenv("DISPLAY"), Rect{panel.x + 140, panel.y - 30, 100, 100}, "Moving",
                             "TestWindow");
    TestWindowProcess clock(std::getenv("DISPLAY"), Rect{panel.x + 270, panel.y - 30, 120, 100}, "Clock", "TestWindow");
    ASSERT_TRUE(screenShows(helper, px - 20, py - 20, TestWindowProcess::kTopLeft));
    ASSERT_TRUE(screenShows(helper, px + 150, py - 20, TestWindowProcess::kTopLeft));
    const uint32_t desktop = helper.screenPixels(px + 170, py - 120, 1, 1).front();
    testing::Painter ticking(std::getenv("DISPLAY"), clock.window(), {0, 0, 120, 100}, 8, 0x100800);  // oranges
    // The clock beside the panel (its right end) and beneath it.
    const QPoint clockBeside(px + int(panel.width) + 20, middleY), clockBeneath(px + int(panel.width) - 40, middleY);
    ASSERT_TRUE(processEventsUntil(
        [&] {
            return helper.screenPixels(clockBeside.x(), clockBeside.y(), 1, 1).front() !=
                   TestWindowProcess::kBottomRight;
        },
        10000));

    // The whole width of the screen: the windows reach beyond the band of the other tests.
    showPanelAndRecordTheBand();
    ASSERT_EQ(rig_.session->state().kind(), Case::recording);
    processEventsFor(1000);

    const double changedAt = hostNow();
    closing->close();
    closing.reset();
    helper.move(moving.window(), 40, 100);
    helper.sync();
    ASSERT_TRUE(screenShows(helper, px - 20, py - 20, desktop)) << "the closed window stays on screen";
    ASSERT_TRUE(screenShows(helper, px + 150, py - 20, desktop)) << "the moved window stays on screen";
    processEventsFor(1500);
    const double liveAt = hostNow();
    const std::vector<uint32_t> live = helper.screenPixels(0, kBandTopPx, 1280, 192);
    processEventsFor(500);
    const auto [package, firstFrame] = stopAndClear(helper);
    const media::RgbaImage recorded = bandAt(package, liveAt, firstFrame);
    ASSERT_EQ(recorded.width, 1280);
    ASSERT_EQ(recorded.height, 192);
    // The screen and the recording at that moment, one above the other.
    saveSideBySide(live, recorded, "desktop-changing-beneath-the-panel");

    const int y = middleY - kBandTopPx;
    testing::expectColours(recorded,
                           {{px + 10, y, desktop},
                            {px + 90, y, desktop},
                            {px + 150, y, desktop},
                            {px + 220, y, desktop},
                            {px - 20, py - 20 - kBandTopPx, desktop}},
                           "where the closed and the moved window stood, beneath the panel and beside it");

    // The clock beneath the panel runs with the clock beside it, from the first frame to the last, and on
    // after the desktop beneath it changed.
    auto movie = media::VideoFrameReader::open(package / package::kScreenFile);
    ASSERT_TRUE(movie) << movie.error().message;
    media::VideoFrame frame;
    int frames = 0, agreeing = 0, ticksBeneath = 0, ticksBeside = 0, ticksAfterTheChange = 0;
    std::optional<uint32_t> lastBeneath, lastBeside;
    const auto ticked = [](std::optional<uint32_t> before, uint32_t now) {
        return before && !testing::nearColour(QColor::fromRgb(*before), QColor::fromRgb(now), 8);
    };
    while (true) {
        auto more = movie->next(frame);
        ASSERT_TRUE(more) << more.error().message;
        if (!*more) break;
        const uint32_t beneath = rgbAt(frame.image, clockBeneath.x(), y);
        const uint32_t beside = rgbAt(frame.image, clockBeside.x(), y);
        ++frames;
        if (testing::nearColour(QColor::fromRgb(beneath), QColor::fromRgb(beside), 8)) ++agreeing;
        if (ticked(lastBeneath, beneath)) {
            ++ticksBeneath;
            if (frame.ptsSeconds > changedAt - firstFrame) ++ticksAfterTheChange;
        }
        if (ticked(lastBeside, beside)) ++ticksBeside;
        lastBeneath = beneath;
        lastBeside = beside;
    }
    std::printf("clock beneath the panel: %d of %d frames as beside it, %d ticks (%d beside it), %d after the change\n",
                agreeing, frames, ticksBeneath, ticksBeside, ticksAfterTheChange);
    EXPECT_GE(ticksBeneath, ticksBeside - 1) << "the clock beneath the panel ticks as it does beside it";
    EXPECT_GE(ticksAfterTheChange, 5) << "the clock beneath the panel runs on after the desktop changed";
    EXPECT_GE(agreeing * 10, frames * 9) << "the clock beneath the panel shows what it shows beside it";
}

// A new wallpaper (another root pixmap) while recording reaches the panel's place too.
TEST_F(PanelCaptureTest, ANewWallpaperBeneathThePanelIsRecorded) {
    pattern_.reset();
    testing::X11HelperClient helper(std::getenv("DISPLAY"));
    constexpr uint32_t kFirst = 0x3a5f9a, kSecond = 0x9a5f3a;
    helper.setRootPixmap(kFirst);
    const Rect panel = RecordingHUD::placement(PanelSpot::bottomCentre, {});
    RecordingHUD::shared().show(std::nullopt, *rig_.session, rig_.shortcuts.get(), [] {});
    QWindow* shown = RecordingHUD::shared().panelWindow();
    ASSERT_TRUE(processEventsUntil([&] { return shown->isExposed(); }, 5000));
    ASSERT_NO_FATAL_FAILURE(start(false, false));
    processEventsFor(800);
    helper.setRootPixmap(kSecond);
    ASSERT_TRUE(screenShows(helper, int(panel.x) - 30, int(panel.y), kSecond));
    processEventsFor(1500);
    const std::filesystem::path package = stop();
    RecordingHUD::shared().hide();
    helper.setRootBackground(0);

    const media::RgbaImage picture = testing::lastPicture(package / package::kScreenFile);
    ASSERT_EQ(picture.height, 192);
    const int y = int(panel.y + panel.height / 2) - kBandTopPx;
    testing::expectColours(picture, {{int(panel.x) + 20, y, kSecond}, {int(panel.x) + 300, y, kSecond}},
                           "the new wallpaper where the panel stands");
}

PanelCaptureTest::Stopped PanelCaptureTest::stopAndClear(testing::X11HelperClient& helper) {
    Stopped stopped{stop()};
    RecordingHUD::shared().hide();
    helper.setRootBackground(0);
    const auto& report = rig_.session->lastCaptureReport();
    EXPECT_TRUE(report && report->firstFramePTS);
    if (report && report->firstFramePTS) stopped.firstFrame = *report->firstFramePTS;
    return stopped;
}

// Starts a recording of the whole width of the band with the panel shown where it stands by default; its place.
Rect PanelCaptureTest::showPanelAndRecordTheBand() {
    const Rect panel = RecordingHUD::placement(PanelSpot::bottomCentre, {});
    RecordingHUD::shared().show(std::nullopt, *rig_.session, rig_.shortcuts.get(), [] {});
    QWindow* shown = RecordingHUD::shared().panelWindow();
    EXPECT_TRUE(processEventsUntil([&] { return shown->isExposed(); }, 5000));
    processEventsFor(300);
    EXPECT_EQ(shown->position(), QPoint(int(panel.x), int(panel.y)));
    rig_.session->start(std::nullopt, false, nullptr, false, false, CameraMode::zoom,
                        CaptureScope::region(firstDisplay(), Rect{0, 16, 1280, 192}), false, std::nullopt);
    EXPECT_TRUE(processEventsUntil([&] { return rig_.session->state().kind() != Case::preparing; }, 60000));
    EXPECT_EQ(rig_.session->state().kind(), Case::recording) << rig_.session->state().debugText();
    return panel;
}

// Other programs' windows where the panel stands, mapped after the still of the desktop was taken: a green
// 32-bit ARGB window (opaque, as toolkits draw them) and a yellow 24-bit one over part of it, then the green one
// raised over the yellow one, and a red ARGB popup (override-redirect: above everything, the panel too). On a
// patterned wallpaper, which no smear of the desktop around could pass for. The recording shows each where the
// panel stands as the screen shows it beside the panel, and the pattern between them.
TEST_F(PanelCaptureTest, WindowsOfEveryDepthWhereThePanelStandsAreRecordedAsTheScreenShowsThem) {
    pattern_.reset();
    testing::X11HelperClient helper(std::getenv("DISPLAY"));
    constexpr uint32_t kDark = 0x304050, kLight = 0xc0b0a0;
    constexpr uint32_t kGreen = 0x20c040, kYellow = 0xe0d020, kRed = 0xe02020;
    helper.setRootPattern(kDark, kLight);
    const Rect panel = showPanelAndRecordTheBand();
    ASSERT_EQ(rig_.session->state().kind(), Case::recording);
    const int px = int(panel.x), py = int(panel.y), middleY = py + int(panel.height) / 2;
    processEventsFor(600);

    // Each reaches 30 pixels above the panel, where the screen shows it.
    auto argb = testing::X11HelperClient::NewWindow::of({panel.x - 40, panel.y - 30, 220, 110}, "ARGB", "TestWindow");
    argb.argb = true;
    argb.backgroundPixel = 0xff000000 | kGreen;
    const xcb_window_t green = helper.createWindow(argb);
    auto plain =
        testing::X11HelperClient::NewWindow::of({panel.x + 150, panel.y - 30, 120, 110}, "Plain", "TestWindow");
    plain.backgroundPixel = kYellow;
    helper.createWindow(plain);
    auto popup = testing::X11HelperClient::NewWindow::of({panel.x + 280, panel.y - 30, 30, 60}, "Popup", "TestWindow");
    popup.argb = true;
    popup.overrideRedirect = true;
    popup.backgroundPixel = 0xff000000 | kRed;
    helper.createWindow(popup);
    helper.sync();
    ASSERT_TRUE(screenShows(helper, px + 20, py - 20, kGreen));
    ASSERT_TRUE(screenShows(helper, px + 160, py - 20, kYellow)) << "the yellow window over the green one";
    ASSERT_TRUE(screenShows(helper, px + 290, py - 20, kRed));
    processEventsFor(600);
    const double mappedAt = hostNow();
    processEventsFor(300);
    helper.raise(green);
    ASSERT_TRUE(screenShows(helper, px + 160, py - 20, kGreen)) << "the green window raised over the yellow one";
    processEventsFor(600);
    const double raisedAt = hostNow();
    const std::vector<uint32_t> live = helper.screenPixels(0, kBandTopPx, 1280, 192);
    processEventsFor(300);
    const auto [package, firstFrame] = stopAndClear(helper);

    const int y = middleY - kBandTopPx;
    const auto pattern = [&](int x, int rootY) {
        x = squareCentre(x);
        rootY = squareCentre(rootY);
        return testing::ColourAt{x, rootY - kBandTopPx, testing::X11HelperClient::patternAt(x, rootY, kDark, kLight)};
    };
    const media::RgbaImage mapped = bandAt(package, mappedAt, firstFrame);
    ASSERT_EQ(mapped.height, 192);
    testing::expectColours(mapped,
                           {{px + 20, y, kGreen},
                            {px + 100, y, kGreen},
                            {px + 160, y, kYellow},
                            {px + 230, y, kYellow},
                            {px + 295, y, kRed},
                            pattern(px + 318, middleY),
                            pattern(px + 326, middleY),
                            pattern(px + 334, py + 8)},
                           "the windows mapped where the panel stands");
    const media::RgbaImage raised = bandAt(package, raisedAt, firstFrame);
    ASSERT_EQ(raised.height, 192);
    testing::expectColours(raised,
                           {{px + 20, y, kGreen},
                            {px + 160, y, kGreen},
                            {px + 230, y, kYellow},
                            {px + 295, y, kRed},
                            pattern(px + 318, middleY),
                            pattern(px + 326, middleY)},
                           "the green window raised where the panel stands");
    saveSideBySide(live, raised, "windows-of-every-depth-beneath-the-panel");
}

// The patterned wallpaper's properties removed while recording, as `xprop -root -remove _XROOTPMAP_ID` does: a
// compositing manager then paints its own background, while a bare or managed display keeps showing the root's
// pattern. The panel's place shows the desktop as the screen shows it now, never a patch of a pattern that is
// gone: each point as the screen shows the point whole pattern tiles beside the panel.
TEST_F(PanelCaptureTest, ThePanelsPlaceFollowsTheDesktopWhenTheWallpaperGoes) {
    pattern_.reset();
    testing::X11HelperClient helper(std::getenv("DISPLAY"));
    constexpr uint32_t kDark = 0x304050, kLight = 0xc0b0a0;
    helper.setRootPattern(kDark, kLight);
    const Rect panel = showPanelAndRecordTheBand();
    ASSERT_EQ(rig_.session->state().kind(), Case::recording);
    const int px = int(panel.x), py = int(panel.y);
    processEventsFor(600);
    helper.removeWallpaperProperties();
    processEventsFor(1500);
    const double liveAt = hostNow();
    const std::vector<uint32_t> live = helper.screenPixels(0, kBandTopPx, 1280, 192);
    processEventsFor(300);
    const auto [package, firstFrame] = stopAndClear(helper);

    const media::RgbaImage recorded = bandAt(package, liveAt, firstFrame);
    ASSERT_EQ(recorded.height, 192);
    constexpr int kBeside = 6 * testing::X11HelperClient::kPatternTile;  // right of the panel, in the same phase
    std::vector<testing::ColourAt> points;
    for (const int x : {squareCentre(px + 10), squareCentre(px + 100), squareCentre(px + 170), squareCentre(px + 250),
                        squareCentre(px + 330)})
        for (const int rootY : {squareCentre(py + 4), squareCentre(py + 20), squareCentre(py + 40)})
            points.push_back({x, rootY - kBandTopPx, live[size_t(rootY - kBandTopPx) * 1280 + size_t(x + kBeside)]});
    testing::expectColours(recorded, points, "the desktop where the panel stands, as beside it");
    saveSideBySide(live, recorded, "wallpaper-gone-beneath-the-panel");
}

// What a user of a bare or managed desktop does with xsetroot and xprop while recording: a patterned wallpaper
// (`hsetroot -tile`), then `xsetroot -solid`, which leaves the wallpaper properties naming the pattern, then the
// properties removed, then `xsetroot -solid` again with another colour. Without a compositor the screen shows the
// root's own background throughout, whatever the properties say; a compositing manager paints the wallpaper the
// properties name, then its own background. Each time the panel's place shows what the screen shows beside it.
TEST_F(PanelCaptureTest, ThePanelsPlaceFollowsTheRootsBackgroundWhateverTheWallpaperPropertiesSay) {
    pattern_.reset();
    testing::X11HelperClient helper(std::getenv("DISPLAY"));
    constexpr uint32_t kDark = 0x304050, kLight = 0xc0b0a0, kOchre = 0x806020, kBlue = 0x205080;
    helper.setRootPattern(kDark, kLight);
    const Rect panel = showPanelAndRecordTheBand();
    ASSERT_EQ(rig_.session->state().kind(), Case::recording);
    const int px = int(panel.x), py = int(panel.y);
    processEventsFor(600);

    struct Moment {
        const char* name;
        std::function<void()> step;
        double at = 0;  // host seconds
        std::vector<uint32_t> live;
    };
    std::vector<Moment> moments{{"xsetroot -solid", [&] { helper.paintRootSolid(kOchre); }, 0, {}},
                                {"the properties removed", [&] { helper.removeWallpaperProperties(); }, 0, {}},
                                {"xsetroot -solid again", [&] { helper.paintRootSolid(kBlue); }, 0, {}}};
    for (Moment& moment : moments) {
        moment.step();
        processEventsFor(1200);
        moment.at = hostNow();
        moment.live = helper.screenPixels(0, kBandTopPx, 1280, 192);
        processEventsFor(300);
    }
    const auto [package, firstFrame] = stopAndClear(helper);

    constexpr int kBeside = 6 * testing::X11HelperClient::kPatternTile;  // right of the panel, in the same phase
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        const media::RgbaImage recorded = bandAt(package, moment.at, firstFrame);
        ASSERT_EQ(recorded.height, 192);
        std::vector<testing::ColourAt> points;
        for (const int x : {squareCentre(px + 10), squareCentre(px + 170), squareCentre(px + 330)})
            for (const int rootY : {squareCentre(py + 4), squareCentre(py + 40)})
                points.push_back(
                    {x, rootY - kBandTopPx, moment.live[size_t(rootY - kBandTopPx) * 1280 + size_t(x + kBeside)]});
        testing::expectColours(recorded, points, "the desktop where the panel stands, as beside it");
    }
    saveSideBySide(moments[1].live, bandAt(package, moments[1].at, firstFrame), "root-background-beneath-the-panel");
}

}  // namespace
}  // namespace tavix
