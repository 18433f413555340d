// Tavix's own windows in a display capture: absent from the picture, with what lies beneath them in
// their place, and their redraws are no changes of the screen.
#include "capture/ScreenCaptureEngine.h"

#include "capture/support/CaptureEngineFixture.h"
#include "platform/x11/X11WindowSystem.h"
#include "support/TestDesktop.h"
#include "support/TestWindowProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <tuple>
#include <vector>

namespace tavix {
namespace {

using namespace std::chrono_literals;
using testing::expectColours;
using testing::lastPicture;
using testing::TestWindowProcess;
using NewWindow = testing::X11HelperClient::NewWindow;

constexpr uint32_t kWhite = 0xffffff;

class OwnWindowsCaptureTest : public testing::ScreenCaptureEngineTest {
protected:
    // Waits until the screen shows 0xRRGGBB at a root pixel: a window manager and a compositor put windows
    // on screen in their own time. False when it never does.
    bool waitUntilTheScreenShows(int x, int y, uint32_t rgb, std::chrono::milliseconds within = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < deadline) {
            const uint32_t pixel = helper_->screenPixels(x, y, 1, 1).front();
            if (std::abs(int(pixel >> 16 & 0xff) - int(rgb >> 16 & 0xff)) < 24 &&
                std::abs(int(pixel >> 8 & 0xff) - int(rgb >> 8 & 0xff)) < 24 &&
                std::abs(int(pixel & 0xff) - int(rgb & 0xff)) < 24)
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    // The test's windows on screen before the capture starts. xcompmgr now and then keeps a stale stacking
    // order for a window that openbox has just framed (it shows the window beneath instead), and openbox may
    // stack a window that maps while another has the focus beneath that one: while the screen does not show
    // them, the other program's windows are raised again, then ours, which makes both learn the order anew.
    // `others`: bottom to top.
    void waitForTheWindows(const std::vector<std::tuple<int, int, uint32_t>>& points,
                           const std::vector<xcb_window_t>& others, const std::vector<xcb_window_t>& ours) {
        for (const auto& [x, y, rgb] : points) {
            bool shown = false;
            for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
                shown = waitUntilTheScreenShows(x, y, rgb, 2s);
                if (shown) continue;
                for (const std::vector<xcb_window_t>* windows : {&others, &ours})
                    for (const xcb_window_t window : *windows) helper_->raise(window);
            }
            EXPECT_TRUE(shown) << "the screen does not show 0x" << std::hex << rgb << " at " << std::dec << x << ","
                               << y;
        }
    }
};

TEST_F(OwnWindowsCaptureTest, OurWindowsAreLeftOutAndTheirRedrawsLeaveAStillScreenIdle) {
    // Another program's four-coloured window over the whole screen, and two of ours over it: one that
    // names this process, one the application registered.
    TestWindowProcess pattern(server_->display(), {0, 0, 320, 180}, "Pattern", "TestWindow");
    NewWindow panel = NewWindow::of({100, 40, 100, 40}, "Panel", "Tavix", uint32_t(getpid()));
    panel.backgroundPixel = kWhite;
    const xcb_window_t panelWindow = helper_->createWindow(panel);
    NewWindow popup = NewWindow::of({40, 120, 60, 40}, "Popup", "Tavix");
    popup.backgroundPixel = kWhite;
    const xcb_window_t popupWindow = helper_->createWindow(popup);
    helper_->sync();
    waitForTheWindows(
        {{10, 10, TestWindowProcess::kTopLeft}, {310, 170, TestWindowProcess::kBottomRight}, {150, 60, kWhite}},
        {pattern.window()}, {panelWindow, popupWindow});
    if (HasFailure()) return;

    auto connection = x11::XConnection::open(server_->display().c_str());
    ASSERT_TRUE(connection) << connection.error();
    const x11::X11WindowSystem windowSystem(**connection);
    ProcessWindows ours(windowSystem);
    ours.registerWindow(popupWindow);

    ScreenCaptureEngine::Setup withOurs = setup();
    withOurs.ownWindows = &ours;
    ScreenCaptureEngine engine(withOurs);
    ASSERT_TRUE(startAndWaitForTheFirstFrame(engine, wholeDisplay()));
    // The panel's running clock, then the pop-up's animation. (One after the other: a compositor that paints
    // both in one batch reports a change of the screen from one to the other, over the pattern between.)
    for (const auto& [window, area] : {std::pair{panelWindow, Rect{0, 0, 100, 40}}, {popupWindow, {10, 10, 40, 20}}}) {
        testing::Painter redraws(server_->display(), window, area, 10);
        std::this_thread::sleep_for(1500ms);
    }
    std::this_thread::sleep_for(200ms);
    const ScreenCaptureEngine::Report report = engine.stop();
    EXPECT_FALSE(report.interrupted);
    EXPECT_LE(report.completeFrames, 4) << "the first picture and what our windows hid, repainted once";
    EXPECT_GT(report.idleFrames, 60);

    const media::RgbaImage picture = lastPicture(movie());
    ASSERT_EQ(picture.width, 320);
    expectColours(picture,
                  {{110, 50, TestWindowProcess::kTopLeft},
                   {190, 75, TestWindowProcess::kTopRight},
                   {150, 45, TestWindowProcess::kTopLeft},
                   {170, 45, TestWindowProcess::kTopRight},
                   {45, 125, TestWindowProcess::kBottomLeft},
                   {95, 155, TestWindowProcess::kBottomLeft},
                   {10, 10, TestWindowProcess::kTopLeft},
                   {310, 170, TestWindowProcess::kBottomRight}},
                  "the pattern beneath our windows");
}

TEST_F(OwnWindowsCaptureTest, OurWindowIsLeftOutWhereverItMoves) {
    TestWindowProcess pattern(server_->display(), {0, 0, 320, 180}, "Pattern", "TestWindow");
    NewWindow panel = NewWindow::of({20, 20, 80, 40}, "Panel", "Tavix", uint32_t(getpid()));
    panel.backgroundPixel = kWhite;
    const xcb_window_t panelWindow = helper_->createWindow(panel);
    helper_->sync();
    waitForTheWindows({{10, 10, TestWindowProcess::kTopLeft}, {50, 40, kWhite}}, {pattern.window()}, {panelWindow});
    if (HasFailure()) return;

    ScreenCaptureEngine engine(setup());
    ASSERT_TRUE(startAndWaitForTheFirstFrame(engine, wholeDisplay()));
    std::this_thread::sleep_for(300ms);
    helper_->move(panelWindow, 200, 110);
    helper_->sync();
    EXPECT_TRUE(waitUntilTheScreenShows(50, 40, TestWindowProcess::kTopLeft)) << "the screen shows the panel still";
    std::this_thread::sleep_for(500ms);
    const ScreenCaptureEngine::Report report = engine.stop();
    EXPECT_FALSE(report.interrupted);
    expectColours(lastPicture(movie()),
                  {{30, 30, TestWindowProcess::kTopLeft},
                   {90, 50, TestWindowProcess::kTopLeft},
                   {210, 120, TestWindowProcess::kBottomRight},
                   {270, 140, TestWindowProcess::kBottomRight}},
                  "the pattern at the panel's old and new places");
}

}  // namespace
}  // namespace tavix
