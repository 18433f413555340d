// The screen geometry over a real X display: the windows offered for recording, their frames and
// the screens of scopes, as the application sees them through the X11 desktop.
#include "model/geometry/CaptureScopeScreens.h"
#include "model/geometry/ScreenSpaces.h"
#include "model/geometry/WindowChoices.h"
#include "platform/x11/X11WindowSystem.h"

#include "support/PrivateDesktopTest.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace tavix {
namespace {

using testing::X11HelperClient;
using Choice = CaptureScope::WindowChoice;
using NewWindow = X11HelperClient::NewWindow;

// helper_ and system_ come from PrivateDesktopTest; self_ is this process's pid, so a window
// tagged with it counts as the application's own.
class WindowChoicesOnXTest : public testing::PrivateDesktopTest {
protected:
    const uint32_t self_ = uint32_t(::getpid());
};

TEST_F(WindowChoicesOnXTest, ListsExactlyTheRecordableWindowsOfOtherPrograms) {
    const xcb_window_t terminal =
        helper_->createWindow(NewWindow::of({100, 50, 640, 400}, "Terminal — ~", "XTerm", 1234));
    // 119 pixels wide at scale 1 is below the 120 point floor.
    helper_->createWindow(NewWindow::of({200, 60, 119, 300}, "Palette", "XTerm", 1234));  // below the size floor
    // With no title, the app name "Viewer" becomes the title, as expected shows.
    const xcb_window_t viewer = helper_->createWindow(NewWindow::of({700, 300, 300, 200}, std::nullopt, "Viewer", 55));
    helper_->createWindow(NewWindow::of({0, 0, 400, 300}, "Recorder", "tavix", self_));  // this process's own
    const xcb_window_t shell = helper_->createWindow(NewWindow::of({50, 60, 500, 400}, "abc", "XTerm", 1235));
    helper_->sync();

    // Sorting is by app and then title in byte order: "Viewer" comes before "XTerm", and "Terminal
    // — ~" comes before "abc" because capitals come first.
    const std::vector<Choice> expected{
        {viewer, "Viewer", "Viewer", {700, 300, 300, 200}, 55},
        {terminal, "Terminal — ~", "XTerm", {100, 50, 640, 400}, 1234},
        {shell, "abc", "XTerm", {50, 60, 500, 400}, 1235},
    };
    EXPECT_EQ(availableWindows(*system_), expected);
    // windowFrame counts y up from the bottom of the primary: 720 − 50 − 400 = 270, while the
    // choice's frame keeps y = 50.
    EXPECT_EQ(windowFrame(*system_, terminal), (Rect{100, 270, 640, 400}));
}

TEST_F(WindowChoicesOnXTest, FramesArePointsFromThePrimaryMonitorUnderAWindowManager) {
    // Scale 2; the primary monitor is the right half of the root, the left half carries the output.
    const uint32_t output = helper_->firstOutput();
    // 192 dpi is twice 96, which gives scale 2.
    helper_->setString(helper_->root(), XCB_ATOM_RESOURCE_MANAGER, "Xft.dpi:\t192\n");
    // LEFT carries the real output; MAIN has none, so it needs an ID of its own.
    helper_->setMonitor("LEFT", false, {0, 0, 640, 720}, {output});
    helper_->setMonitor("MAIN", true, {640, 0, 640, 720}, {});

    // An untitled parent with no app, like a window manager's frame; the child at (10, 20) inside
    // it lies at root (210, 120).
    const xcb_window_t frame = helper_->createWindow(NewWindow::of({200, 100, 420, 330}, std::nullopt, std::nullopt));
    auto insideFrame = NewWindow::of({10, 20, 400, 300}, "Inside", "App", 77);
    insideFrame.parent = frame;
    const xcb_window_t inside = helper_->createWindow(insideFrame);
    // 238 pixels at scale 2 is 119 points, below the floor.
    const xcb_window_t narrow = helper_->createWindow(NewWindow::of({700, 100, 238, 400}, "Narrow", "App", 78));
    const xcb_window_t browser = helper_->createWindow(NewWindow::of({800, 200, 480, 360}, "Zed", "Browser", 79));
    // Only the three client windows are managed, so the frame itself is not offered.
    helper_->actAsWindowManager({inside, narrow, browser});
    helper_->sync();

    // Inside: ((210 − 640) / 2, 120 / 2) = (−215, 60), size 200×150. Browser: ((800 − 640) / 2,
    // 200 / 2) = (80, 100), size 240×180.
    const std::vector<Choice> expected{
        {inside, "Inside", "App", {-215, 60, 200, 150}, 77},
        {browser, "Zed", "Browser", {80, 100, 240, 180}, 79},
    };
    EXPECT_EQ(availableWindows(*system_), expected);

    const std::vector<Screen> all = screens(*system_);
    ASSERT_EQ(all.size(), 2u);
    // The primary comes first at the origin, 640×720 pixels being 320×360 points; LEFT lies 320
    // points to its left.
    EXPECT_EQ(all[0].frame, (Rect{0, 0, 320, 360}));
    ASSERT_TRUE(all[0].displayID) << "a monitor without outputs has an ID of its own";
    EXPECT_NE(all[0].displayID, output);
    EXPECT_EQ(all[1].frame, (Rect{-320, 0, 320, 360}));
    EXPECT_EQ(all[1].displayID, output);

    // Bottom-up y: 360 − 60 − 150 = 150.
    EXPECT_EQ(windowFrame(*system_, inside), (Rect{-215, 150, 200, 150}));
    // Inside spans root x 210 to 610, all on LEFT; browser starts at x 800, on MAIN.
    EXPECT_EQ(screen(CaptureScope::window(inside), *system_), all[1]);
    EXPECT_EQ(screen(CaptureScope::window(browser), *system_), all[0]);
    EXPECT_EQ(screen(CaptureScope::display(output), *system_), all[1]);
    EXPECT_EQ(screen(CaptureScope::display(*all[0].displayID), *system_), all[0]);
    // A display ID matching no monitor gives no screen.
    EXPECT_EQ(screen(CaptureScope::display(output + 1), *system_), std::nullopt);
}

}  // namespace
}  // namespace tavix
