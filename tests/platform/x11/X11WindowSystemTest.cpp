/*
 * Tests X11WindowSystem on a private desktop that a helper client arranges. The helper sets RandR
 * monitors and the Xft resource, creates windows with chosen names, classes and pids, and can act
 * as a window manager. Each arrangement is followed by `sync`, so the server has handled it before
 * the system is asked. The system reports the layout, the top-level windows, and a window's
 * pixels. A WindowWatch reports list changes and closes from its own thread. `Told` records those
 * reports under a mutex for the test thread to wait on.
 */
#include "platform/x11/X11WindowSystem.h"

#include "platform/x11/RandrMonitors.h"
#include "platform/x11/XReply.h"

#include "support/PrivateDesktopTest.h"
#include "support/TestWindowProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace tavix::x11 {
namespace {

using testing::X11HelperClient;
using NewWindow = X11HelperClient::NewWindow;

class X11WindowSystemTest : public testing::PrivateDesktopTest {};

TEST_F(X11WindowSystemTest, LayoutReportsRandrMonitorsAndTheXftScale) {
    const uint32_t output = helper_->firstOutput();
    // With no monitors set, there is one monitor over the whole screen. It is named by the first
    // output, is not primary, and has scale 1.0.
    EXPECT_EQ(system_->layout(), (DesktopLayout{{{{0, 0, 1280, 720}, output, false}}, 1.0}));

    // Xft.dpi 192 must give a backing scale of 2.0, twice 96.
    helper_->setString(helper_->root(), XCB_ATOM_RESOURCE_MANAGER, "Xft.antialias:\t1\nXft.dpi:\t192\n");
    // Only TOP has an output; LEFT is primary.
    helper_->setMonitor("TOP", false, {0, 0, 1280, 360}, {output});
    helper_->setMonitor("LEFT", true, {0, 360, 640, 360}, {});
    helper_->setMonitor("RIGHT", false, {640, 360, 640, 360}, {});
    helper_->sync();

    DesktopLayout layout = system_->layout();
    EXPECT_EQ(layout.backingScale, 2.0);
    // The layout's monitor order is not compared, so both sides are put in row-then-column order.
    const auto byPosition = [](const DesktopMonitor& a, const DesktopMonitor& b) {
        return std::pair(a.pixels.y, a.pixels.x) < std::pair(b.pixels.y, b.pixels.x);
    };
    std::sort(layout.monitors.begin(), layout.monitors.end(), byPosition);
    // A monitor without outputs is named by its name atom, apart from every output's XID.
    const auto nameID = [&](const char* name) {
        const auto atom =
            waitForReply(helper_->get(), xcb_intern_atom(helper_->get(), 1, strlen(name), name), xcb_intern_atom_reply);
        return kOutputlessMonitorBit | (atom ? atom->atom : 0);
    };
    const std::vector<DesktopMonitor> expected{
        {{0, 0, 1280, 360}, output, false},
        {{0, 360, 640, 360}, nameID("LEFT"), true},
        {{640, 360, 640, 360}, nameID("RIGHT"), false},
    };
    EXPECT_EQ(layout.monitors, expected);
    // Different names must give different IDs.
    EXPECT_NE(nameID("LEFT"), nameID("RIGHT"));
}

TEST_F(X11WindowSystemTest, WithoutAWindowManagerTheViewableTopLevelsAreListedFrontToBack) {
    const xcb_window_t terminal =
        helper_->createWindow(NewWindow::of({100, 50, 640, 400}, "Terminal — ~", "XTerm", 1234));
    // The string is split so that \xe9 ends before "Ba", which would otherwise be read as more hex
    // digits. The Latin-1 WM_NAME must come back as é.
    NewWindow latin1 = NewWindow::of({10, 10, 300, 200}, std::nullopt,
                                     "Caf\xe9"
                                     "Bar");
    latin1.wmName = "Caf\xe9";
    const xcb_window_t cafe = helper_->createWindow(latin1);
    // Invalid UTF-8 in _NET_WM_NAME becomes U+FFFD, and WM_NAME is then not used.
    NewWindow invalid = NewWindow::of({20, 20, 300, 200}, "Bad\xff title", "editor", 99);
    invalid.wmName = "ignored";
    const xcb_window_t bad = helper_->createWindow(invalid);
    // An empty _NET_WM_NAME falls back to WM_NAME.
    NewWindow emptyNetName = NewWindow::of({30, 30, 300, 200}, "", "editor");
    emptyNetName.wmName = "Fallback";
    const xcb_window_t fallback = helper_->createWindow(emptyNetName);
    // With no names at all, the title is empty and the class absent.
    const xcb_window_t bare = helper_->createWindow(NewWindow::of({40, 40, 300, 200}, std::nullopt, std::nullopt));
    // The override-redirect, unmapped and desktop-typed windows must all be left out.
    NewWindow menu = NewWindow::of({50, 50, 300, 200}, "Menu", "editor");
    menu.overrideRedirect = true;
    helper_->createWindow(menu);
    NewWindow hidden = NewWindow::of({60, 60, 300, 200}, "Hidden", "editor");
    hidden.mapped = false;
    helper_->createWindow(hidden);
    const xcb_window_t desktop = helper_->createWindow(NewWindow::of({0, 0, 1280, 720}, "Desktop", "files"));
    helper_->setAtoms(desktop, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DESKTOP"});
    helper_->sync();

    // Front to back: the last window created comes first.
    const std::vector<DesktopWindow> expected{
        {bare, "", std::nullopt, std::nullopt, {40, 40, 300, 200}},
        {fallback, "Fallback", "editor", std::nullopt, {30, 30, 300, 200}},
        {bad, "Bad\uFFFD title", "editor", 99, {20, 20, 300, 200}},
        {cafe, "Caf\u00e9", "Caf\u00e9Bar", std::nullopt, {10, 10, 300, 200}},
        {terminal, "Terminal — ~", "XTerm", 1234, {100, 50, 640, 400}},
    };
    EXPECT_EQ(system_->windows(), expected);
}

TEST_F(X11WindowSystemTest, UnderAWindowManagerItsViewableClientsAreListed) {
    // The frame has no names and holds the client. At 10,20 inside the frame at 200,100, the
    // client lies at 210,120 on the root.
    const xcb_window_t frame = helper_->createWindow(NewWindow::of({200, 100, 420, 330}, std::nullopt, std::nullopt));
    NewWindow insideFrame = NewWindow::of({10, 20, 400, 300}, "Inside", "App", 77);
    insideFrame.parent = frame;
    const xcb_window_t inside = helper_->createWindow(insideFrame);
    const xcb_window_t second = helper_->createWindow(NewWindow::of({0, 0, 300, 200}, "Second", "App", 78));
    NewWindow minimised = NewWindow::of({0, 0, 300, 200}, "Minimised", "App", 79);
    minimised.mapped = false;
    const xcb_window_t hidden = helper_->createWindow(minimised);
    helper_->createWindow(NewWindow::of({500, 500, 300, 200}, "Not a client", "App"));
    // Only the listed clients count: the unmapped one and the window not in the list are left out.
    helper_->actAsWindowManager({inside, hidden, second});
    helper_->sync();

    const std::vector<DesktopWindow> expected{
        {second, "Second", "App", 78, {0, 0, 300, 200}},
        {inside, "Inside", "App", 77, {210, 120, 400, 300}},
    };
    EXPECT_EQ(system_->windows(), expected);
}

TEST_F(X11WindowSystemTest, WindowPixelsFollowTheWindow) {
    const xcb_window_t window = helper_->createWindow(NewWindow::of({30, 40, 200, 100}, "Moving", "App"));
    helper_->sync();
    // Root coordinates, which change when the window moves.
    EXPECT_EQ(system_->windowPixels(window), (Rect{30, 40, 200, 100}));
    helper_->move(window, 300, 200);
    helper_->sync();
    EXPECT_EQ(system_->windowPixels(window), (Rect{300, 200, 200, 100}));
    helper_->destroy(window);
    helper_->sync();
    // A destroyed window has no pixels.
    EXPECT_EQ(system_->windowPixels(window), std::nullopt);
    EXPECT_EQ(system_->windowPixels(0x12345), std::nullopt);
}

// What a watch told, from its thread.
class Told {
public:
    WindowChanges changes() {
        // The first callback counts list changes and the second records closed windows. Both run
        // on the watch's thread.
        return {[this] {
                    const std::lock_guard lock(mutex_);
                    ++listChanges_;
                    changed_.notify_all();
                },
                [this](uint32_t window) {
                    const std::lock_guard lock(mutex_);
                    closed_.push_back(window);
                    changed_.notify_all();
                }};
    }
    bool waitUntil(const std::function<bool(int listChanges, const std::vector<uint32_t>& closed)>& done) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return done(listChanges_, closed_); });
    }
    int listChanges() const {
        const std::lock_guard lock(mutex_);
        return listChanges_;
    }
    std::vector<uint32_t> closed() const {
        const std::lock_guard lock(mutex_);
        return closed_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int listChanges_ = 0;
    std::vector<uint32_t> closed_;
};

// Another program's window is followed until it closes: its close is told once, before a window of the next program
// can take its ID (the X server often gives a closed program's IDs to the next one), and the list is told to change
// as windows open and close. A window gone already is told closed at once.
TEST_F(X11WindowSystemTest, AFollowedWindowIsToldClosedOnceAlsoWhenANewWindowTakesItsID) {
    Told told;
    const std::unique_ptr<WindowWatch> watch = system_->watchWindows(told.changes());
    ASSERT_TRUE(watch);
    auto victim =
        std::make_unique<testing::TestWindowProcess>(server_->display(), Rect{100, 100, 400, 300}, "victim", "XTerm");
    const uint32_t picked = victim->window();
    // Waiting for a list change ensures the window is known before it is followed.
    ASSERT_TRUE(told.waitUntil([](int changes, const auto&) { return changes > 0; })) << "an opened window is told";
    watch->follow(picked);
    // The count before the close lets a later list change be seen as caused by it.
    const int listedBefore = told.listChanges();
    victim->close();
    ASSERT_TRUE(told.waitUntil([&](int, const auto& closed) { return !closed.empty(); }));
    EXPECT_EQ(told.closed(), std::vector<uint32_t>{picked});
    EXPECT_TRUE(told.waitUntil([&](int changes, const auto&) { return changes > listedBefore; }))
        << "a closed window is told to the list";

    const testing::TestWindowProcess next(server_->display(), Rect{100, 100, 400, 300}, "victim2", "XTerm");
    // Both outcomes are accepted; the ID is found on screen exactly when the new window took it.
    RecordProperty("theNewWindowTookTheClosedOnesID", next.window() == picked ? "yes" : "no");
    EXPECT_EQ(system_->windowPixels(picked).has_value(), next.window() == picked);
    helper_->sync();
    // The pause gives the watch time for any wrong second report to arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(told.closed(), std::vector<uint32_t>{picked}) << "told once, and not of the new window";

    watch->follow(0x7ffff0);
    // Checked right after `follow`, with no wait, so a window already gone is told before `follow`
    // returns.
    EXPECT_EQ(told.closed(), (std::vector<uint32_t>{picked, 0x7ffff0})) << "a window gone already";
    const xcb_window_t unfollowed = helper_->createWindow(NewWindow::of({0, 0, 200, 100}, "Unfollowed", "App"));
    helper_->sync();
    watch->follow(unfollowed);
    // Following nothing ends the follow, so the destroy below is not told.
    watch->follow(std::nullopt);
    helper_->destroy(unfollowed);
    helper_->sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(told.closed().size(), 2u) << "a window no longer followed";
}

}  // namespace
}  // namespace tavix::x11
