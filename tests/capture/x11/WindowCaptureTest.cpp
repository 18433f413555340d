// Window capture on private X servers: another program's window (a child process) recorded whole,
// through resizes, minimising and closing.
#include "capture/ScreenCaptureEngine.h"

#include "capture/support/CaptureEngineFixture.h"
#include "model/geometry/CaptureArea.h"
#include "support/MediaFixtures.h"
#include "support/TestWindowProcess.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <thread>

namespace tavix {
namespace {

using namespace std::chrono_literals;
using testing::ColourAt;
using testing::expectColours;
using testing::lastPicture;
using testing::TestWindowProcess;
using NewWindow = testing::X11HelperClient::NewWindow;

// Colour expected where the movie holds no window content, such as the strip to the right of a
// picture fitted smaller than the movie.
constexpr uint32_t kBlack = 0x000000;

// Each test runs against a 1280 x 720 private X server set up by the base fixture, which also
// supplies server_, helper_, backdrop_, callbacks_, setup(), config() and movie().
class WindowCaptureTest : public testing::ScreenCaptureEngineTest {
protected:
    WindowCaptureTest() : ScreenCaptureEngineTest(1280, 720) {}

    // Starts a TestWindowProcess showing a window at the given pixel rectangle on the fixture's
    // display. Tests keep the pointer for as long as they record that window.
    std::unique_ptr<TestWindowProcess> openWindow(Rect pixels) {
        return std::make_unique<TestWindowProcess>(server_->display(), pixels, "Test window", "TestWindow");
    }
};

TEST_F(WindowCaptureTest, AWindowBehindOthersAndPartlyOffTheScreenIsRecordedWhole) {
    // 160 x 120 pixels reaching 40 past the right and the bottom edge, its top left under another window.
    auto window = openWindow({1160, 640, 160, 120});
    // The cover spans 1140..1230 by 620..690, so it hides the window's top-left 70 x 50 pixels
    // (from 1160 and 640). The kTopLeft sample at window pixel (20, 15) lies at screen (1180,
    // 655), under the cover, so it can only pass if the window's own content is captured.
    NewWindow cover = NewWindow::of({1140, 620, 90, 70}, "Cover", "helper");
    cover.backgroundPixel = testing::kGrey;
    helper_->createWindow(cover);
    // Sync so the cover exists on the server before the engine starts.
    helper_->sync();

    ScreenCaptureEngine engine(setup());
    ASSERT_TRUE(startAndWaitForTheFirstFrame(engine, CaptureScope::window(window->window())));
    std::this_thread::sleep_for(500ms);  // the window repaints what it had never shown
    const ScreenCaptureEngine::Report report = engine.stop();
    // The movie takes the window's full 160 x 120 size, although only 120 x 80 of it lies on the
    // 1280 x 720 screen (1280 − 1160, 720 − 640).
    EXPECT_EQ(engine.pixelWidth(), 160);
    EXPECT_EQ(engine.pixelHeight(), 120);
    EXPECT_EQ(engine.scaleFactor(), 1.0);
    EXPECT_FALSE(report.interrupted);
    EXPECT_EQ(report.firstContentRect, (Rect{0, 0, 160, 120}));
    EXPECT_EQ(report.lastContentRect, (Rect{0, 0, 160, 120}));
    EXPECT_EQ(report.contentRectChanges, 0);
    // (140, 105) falls at screen (1300, 745), beyond both screen edges, and must still show the
    // window's bottom-right colour.
    expectColours(lastPicture(movie()),
                  {{20, 15, TestWindowProcess::kTopLeft},
                   {140, 15, TestWindowProcess::kTopRight},
                   {20, 105, TestWindowProcess::kBottomLeft},
                   {140, 105, TestWindowProcess::kBottomRight}},
                  "the whole window");
}

// One resize scenario. The window starts at `start` and is resized to `resized`. The last content
// rect should equal `resized` times `scale`, and `colours` are sampled in the last picture.
struct ResizeCase {
    const char* name;
    Size start, resized;  // pixels = points at scale 1
    double scale;         // s of the resized window
    std::vector<ColourAt> colours;
};

TEST_F(WindowCaptureTest, AResizedWindowKeepsTheMoviesSizeAndIsFittedIntoItsTopLeftCorner) {
    // First case: 800 x 600 into a 1000 x 500 movie, scaled by 500/600, gives 666.7 x 500, so x =
    // 680 is black. Second case: 500 x 400 fits inside 800 x 600 and stays at scale 1 rather than
    // being enlarged, so everything beyond 500 or 400 is black.
    const ResizeCase cases[] = {
        {"grown beyond the buffer",
         {1000, 500},
         {800, 600},
         500.0 / 600,
         // The picture is 666.7 x 500 at the top left, black to its right.
         {{160, 120, TestWindowProcess::kTopLeft},
          {500, 120, TestWindowProcess::kTopRight},
          {160, 380, TestWindowProcess::kBottomLeft},
          {500, 380, TestWindowProcess::kBottomRight},
          {680, 250, kBlack},
          {990, 490, kBlack}}},
        {"shrunk: never scaled up",
         {800, 600},
         {500, 400},
         1.0,
         {{120, 100, TestWindowProcess::kTopLeft},
          {380, 100, TestWindowProcess::kTopRight},
          {120, 300, TestWindowProcess::kBottomLeft},
          {380, 300, TestWindowProcess::kBottomRight},
          {520, 100, kBlack},
          {120, 420, kBlack},
          {790, 590, kBlack}}},
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens its own window and engine, so nothing carries over from the previous
        // case.
        auto window = openWindow({100, 50, c.start.width, c.start.height});
        ScreenCaptureEngine engine(setup());
        ASSERT_TRUE(startAndWaitForTheFirstFrame(engine, CaptureScope::window(window->window())));
        std::this_thread::sleep_for(300ms);
        window->resize(int(c.resized.width), int(c.resized.height));
        std::this_thread::sleep_for(500ms);
        const ScreenCaptureEngine::Report report = engine.stop();
        // The movie keeps the size of the window as it was when recording started.
        EXPECT_EQ(engine.pixelWidth(), int64_t(c.start.width));
        EXPECT_EQ(engine.pixelHeight(), int64_t(c.start.height));
        EXPECT_FALSE(report.interrupted);
        EXPECT_EQ(report.contentRectChanges, 1);
        EXPECT_EQ(report.firstContentRect, (Rect{0, 0, c.start.width, c.start.height}));
        ASSERT_TRUE(report.lastContentRect);
        const Rect last = *report.lastContentRect;
        EXPECT_NEAR(last.width, c.resized.width * c.scale, 1e-9);
        EXPECT_NEAR(last.height, c.resized.height * c.scale, 1e-9);
        // The area the event recorder normalises with holds the content exactly where the movie has it.
        const Rect covered = fittedWindowRect({100, 0, c.resized.width, c.resized.height}, c.start);
        EXPECT_NEAR(last.width / c.start.width, c.resized.width / covered.width, 1e-9);
        EXPECT_NEAR(last.height / c.start.height, c.resized.height / covered.height, 1e-9);
        const media::RgbaImage picture = lastPicture(movie());
        ASSERT_EQ(picture.width, int(c.start.width));
        expectColours(picture, c.colours, c.name);
    }
}

TEST_F(WindowCaptureTest, AMinimisedWindowGivesIdleFramesAndAClosedOneInterruptsWithWhatCameBefore) {
    auto window = openWindow({100, 100, 320, 180});
    ScreenCaptureEngine engine(setup());
    ASSERT_TRUE(startAndWaitForTheFirstFrame(engine, CaptureScope::window(window->window())));
    std::this_thread::sleep_for(200ms);
    // The window is unmapped and then mapped again through the helper's own connection, so it is
    // hidden and shown without the window process taking part.
    xcb_unmap_window(helper_->get(), window->window());
    helper_->sync();
    std::this_thread::sleep_for(400ms);
    xcb_map_window(helper_->get(), window->window());
    helper_->sync();
    std::this_thread::sleep_for(400ms);
    window->close();
    // Waits for the interrupt callback, passing 10 as its limit, before stopping, so the report
    // already carries the interruption.
    ASSERT_TRUE(callbacks_.waitForInterrupt(10));
    const ScreenCaptureEngine::Report report = engine.stop();

    const std::string reason = "屏幕捕获意外停止：录制的窗口已关闭";
    EXPECT_EQ(callbacks_.interruptReasons(), std::vector<std::string>{reason});
    EXPECT_TRUE(report.interrupted);
    EXPECT_EQ(report.interruptReason, reason);
    // Roughly a second passes without change, which should yield more than 20 idle frames.
    EXPECT_GT(report.idleFrames, 20) << "a still or minimised window ticks on";
    EXPECT_GE(report.completeFrames, 2) << "the first picture and the one after the window came back";
    // Everything written before the window closed plays.
    const auto packets = media::testing::probeVideoPackets(movie());
    // Every complete frame counted in the report must be found as a packet in the written movie.
    ASSERT_GE(int64_t(packets.size()), report.completeFrames);
    // (80, 45) and (240, 135) sit in the top-left and bottom-right quarters of the 320 x 180
    // window.
    expectColours(lastPicture(movie()),
                  {{80, 45, TestWindowProcess::kTopLeft}, {240, 135, TestWindowProcess::kBottomRight}},
                  "the window before it closed");
}

TEST_F(WindowCaptureTest, OnlyAShownTopLevelWindowCanBeRecorded) {
    NewWindow hidden = NewWindow::of({10, 10, 200, 150}, "Hidden", "helper");
    hidden.mapped = false;
    const xcb_window_t unmapped = helper_->createWindow(hidden);
    NewWindow inner = NewWindow::of({10, 10, 200, 150}, "Inner", "helper");
    // Parenting the window to backdrop_ makes it a child rather than a top-level window.
    inner.parent = backdrop_;
    const xcb_window_t child = helper_->createWindow(inner);
    helper_->sync();

    ScreenCaptureEngine engine(setup());
    // Three windows are tried: a constant id, the unmapped window and the child window. Each must
    // make start fail with the same description. A stop after a failed start must return a default
    // Report.
    for (const uint32_t id : {uint32_t(0x7fffff0), uint32_t(unmapped), uint32_t(child)}) {
        const auto started = engine.start(config(CaptureScope::window(id)));
        ASSERT_FALSE(started) << id;
        EXPECT_EQ(started.error().description(), "没有可用的显示器") << id;
        EXPECT_EQ(engine.stop(), ScreenCaptureEngine::Report{});
    }
}

}  // namespace
}  // namespace tavix
