// A recording while the monitors change under it, on a private 320 x 180 display split into LEFT (primary, with
// the display's output) and RIGHT (none), as `xrandr --setmonitor` makes them while the screen keeps its size.
#include "capture/support/SessionFixture.h"

#include "base/concurrency/HostClock.h"
#include "model/RecordingProject.h"
#include "support/TwoMonitors.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

using Case = RecordingSession::State::Case;

constexpr const char* kMonitorGone = "屏幕捕获意外停止：录制的显示器已断开连接";

class RecordingMonitorChangeTest : public testing::SessionFixture {};

// What a case records, and how the monitors change under it.
enum class Recorded { right, regionOfRight, left, regionOfLeft, windowOnRight };
enum class Change {
    unplugRight,  // RIGHT removed, LEFT stays
    moveRight,    // RIGHT removed and made again elsewhere, smaller, under its name
    replaceLeft,  // LEFT removed and made again narrower, at the display's output
};

CaptureScope scopeOf(Recorded recorded, const testing::TwoMonitors& monitors, xcb_window_t onRight) {
    switch (recorded) {
        case Recorded::right:
            return CaptureScope::display(monitors.rightID());
        case Recorded::regionOfRight:
            return CaptureScope::region(monitors.rightID(), {200, 40, 80, 80});
        case Recorded::left:
            return CaptureScope::display(monitors.leftID());
        case Recorded::regionOfLeft:
            return CaptureScope::region(monitors.leftID(), {20, 40, 80, 80});
        case Recorded::windowOnRight:
            return CaptureScope::window(onRight);
    }
    return {};
}

void change(Change change, testing::TwoMonitors& monitors, testing::X11HelperClient& helper) {
    switch (change) {
        case Change::unplugRight:
            monitors.unplugRight();
            return;
        case Change::moveRight:
            helper.deleteMonitor("RIGHT");
            helper.setMonitor("RIGHT", false, {200, 0, 120, 90}, {});
            break;
        case Change::replaceLeft:
            helper.deleteMonitor("LEFT");
            helper.setMonitor("LEFT", true, {0, 0, 100, 180}, {monitors.leftID()});
            break;
    }
    helper.sync();
}

// The recording of a monitor ends at once, as when the screen shrinks, when that monitor goes or another one takes
// its place (at another size or place, under its name or at its output), whether the whole monitor or a region of
// it is recorded; the package says so, opens and lasts as long as the recording did. A change of another monitor,
// or of the monitor under a recorded window (a window is followed wherever it goes), leaves the recording running.
TEST_F(RecordingMonitorChangeTest, TheRecordingOfAMonitorEndsWhenItGoesAndNotWhenAnotherDoes) {
    struct MonitorCase {
        const char* name;
        Recorded recorded;
        Change change;
        bool ends;
    };
    const MonitorCase cases[] = {
        {"RIGHT recorded, RIGHT removed", Recorded::right, Change::unplugRight, true},
        {"a region of RIGHT recorded, RIGHT removed", Recorded::regionOfRight, Change::unplugRight, true},
        {"RIGHT recorded, another RIGHT elsewhere", Recorded::right, Change::moveRight, true},
        {"LEFT recorded, another LEFT at its output", Recorded::left, Change::replaceLeft, true},
        {"LEFT recorded, RIGHT removed", Recorded::left, Change::unplugRight, false},
        {"a region of LEFT recorded, RIGHT removed", Recorded::regionOfLeft, Change::unplugRight, false},
        {"RIGHT recorded, another LEFT", Recorded::right, Change::replaceLeft, false},
        {"a window on RIGHT recorded, RIGHT removed", Recorded::windowOnRight, Change::unplugRight, false},
    };
    for (const MonitorCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TwoMonitors monitors(server_->display(), 320, 180);
        testing::X11HelperClient helper(server_->display());
        const xcb_window_t onRight =
            helper_->createWindow(testing::X11HelperClient::NewWindow::of({180, 20, 100, 100}, "Right", "Right"));
        helper_->sync();
        const double began = hostNow();
        ASSERT_NO_FATAL_FAILURE(startRecording({.scope = scopeOf(c.recorded, monitors, onRight)}));
        spin(0.5);
        const double changed = hostNow();
        change(c.change, monitors, helper);
        if (c.ends) {
            ASSERT_TRUE(waitFor([&] { return session_->state().kind() == Case::finished; }, 10))
                << session_->state().debugText();
            EXPECT_EQ(session_->interruptNotice(), kMonitorGone);
        } else {
            spin(1.5);
            ASSERT_EQ(session_->state(), RecordingSession::State::recording()) << session_->state().debugText();
            stopRecording();
            EXPECT_EQ(session_->interruptNotice(), std::nullopt);
        }
        const std::filesystem::path package = session_->state().package();
        const nlohmann::json meta = testing::metaJsonOf(package);
        EXPECT_EQ(meta.value("interrupted", !c.ends), c.ends);
        EXPECT_EQ(meta.value("interruptReason", ""), c.ends ? kMonitorGone : "");
        const double duration = meta.value("duration", 0.0);
        EXPECT_GT(duration, 0.3);
        if (c.ends) {
            EXPECT_LT(duration, changed - began + 1.0) << "the recording went on after its monitor went";
        }
        auto project = RecordingProject::load(package);
        ASSERT_TRUE(project) << project.error().description;
        EXPECT_NEAR(project->recordingDuration(), duration, 0.25);
        helper_->destroy(onRight);
        helper_->sync();
    }
}

// A region kept from a pick on RIGHT, reaching a third of a pixel over LEFT's edge: once RIGHT is gone, what is
// left on a monitor makes no pixel, and the start is refused as off the screen, told as it was dragged, before
// anything is made.
TEST_F(RecordingMonitorChangeTest, ARegionKeptFromAMonitorThatWentIsRefusedWhenLessThanAPixelOfItIsLeft) {
    testing::TwoMonitors monitors(server_->display(), 320, 180);
    const CaptureScope kept = CaptureScope::region(monitors.rightID(), {159.7, 40, 80, 80});
    monitors.unplugRight();
    start({.scope = kept});
    ASSERT_TRUE(waitForState(Case::failed)) << session_->state().debugText();
    EXPECT_EQ(session_->state(),
              RecordingSession::State::failed(
                  "区域不在屏幕上：区域 159.7,60 80×80 和显示器 0,0 160×180 只重叠了 0.3×80 像素，没有录制"));
    EXPECT_EQ(session_->packageURL(), std::nullopt);
    EXPECT_TRUE(!std::filesystem::exists(libraryRoot()) || std::filesystem::is_empty(libraryRoot()));
}

}  // namespace
}  // namespace tavix
