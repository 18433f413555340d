// A recording while the monitors change under it, on a private 320 x 180 display split into LEFT (primary, with
// the display's output) and RIGHT (none), as `xrandr --setmonitor` makes them while the screen keeps its size.
#include "capture/support/SessionFixture.h"

#include "base/concurrency/HostClock.h"
#include "model/RecordingProject.h"
#include "support/TwoMonitors.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace tavix {
namespace {

using Case = RecordingSession::State::Case;

constexpr const char* kMonitorGone = "屏幕捕获意外停止：录制的显示器已断开连接";
constexpr const char* kStopped = "屏幕捕获意外停止：";

class RecordingMonitorChangeTest : public testing::SessionFixture {};

// What a case records, and how the monitors change under it.
enum class Recorded { right, regionOfRight, left, regionOfLeft, windowOnRight };
enum class Change {
    unplugRight,       // RIGHT removed, LEFT stays
    moveRight,         // RIGHT removed and made again elsewhere, smaller, under its name, at once
    resizeRight,       // RIGHT removed and made again in its place, smaller, at once
    resizeRightLater,  // the same, made again 0.1 s later
    readdRightLater,   // RIGHT removed and made again as it was 0.1 s later
    replaceLeft,       // LEFT removed and made again narrower, at the display's output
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
        case Change::resizeRight:
            helper.deleteMonitor("RIGHT");
            helper.setMonitor("RIGHT", false, {160, 0, 120, 90}, {});
            break;
        case Change::resizeRightLater:
        case Change::readdRightLater:
            helper.deleteMonitor("RIGHT");
            helper.sync();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            helper.setMonitor("RIGHT", false,
                              change == Change::readdRightLater ? monitors.rightPixels() : Rect{160, 0, 120, 90}, {});
            break;
        case Change::replaceLeft:
            helper.deleteMonitor("LEFT");
            helper.setMonitor("LEFT", true, {0, 0, 100, 180}, {monitors.leftID()});
            break;
    }
    helper.sync();
}

// The recording of a monitor ends by itself, as when the screen shrinks, when that monitor goes or stands at another
// size or place (under its name or at its output, set up anew at once or a moment after it went), whether the whole
// monitor or a region of it is recorded, and the reason says which; the package says so, opens and lasts as long as
// the recording did. A monitor set up again as it was a moment after it went, a change of another monitor, or of the
// monitor under a recorded window (a window is followed wherever it goes), leaves the recording running.
TEST_F(RecordingMonitorChangeTest, TheRecordingOfAMonitorEndsWhenItGoesOrChangesAndNotWhenAnotherDoes) {
    const std::string rightResized = std::string(kStopped) + "录制的显示器大小变了（从 160×180 变成 120×90）";
    struct MonitorCase {
        const char* name;
        Recorded recorded;
        Change change;
        std::optional<std::string> reason;  // nothing: the recording goes on
    };
    const MonitorCase cases[] = {
        {"RIGHT recorded, RIGHT removed", Recorded::right, Change::unplugRight, kMonitorGone},
        {"a region of RIGHT recorded, RIGHT removed", Recorded::regionOfRight, Change::unplugRight, kMonitorGone},
        {"RIGHT recorded, another RIGHT elsewhere", Recorded::right, Change::moveRight,
         std::string(kStopped) + "录制的显示器位置和大小变了（从 160,0 160×180 变成 200,0 120×90）"},
        {"RIGHT recorded, RIGHT smaller in its place", Recorded::right, Change::resizeRight, rightResized},
        {"a region of RIGHT recorded, RIGHT smaller 0.1 s after it went", Recorded::regionOfRight,
         Change::resizeRightLater, rightResized},
        {"RIGHT recorded, RIGHT as it was 0.1 s after it went", Recorded::right, Change::readdRightLater, std::nullopt},
        {"LEFT recorded, another LEFT at its output", Recorded::left, Change::replaceLeft,
         std::string(kStopped) + "录制的显示器大小变了（从 160×180 变成 100×180）"},
        {"LEFT recorded, RIGHT removed", Recorded::left, Change::unplugRight, std::nullopt},
        {"a region of LEFT recorded, RIGHT removed", Recorded::regionOfLeft, Change::unplugRight, std::nullopt},
        {"RIGHT recorded, another LEFT", Recorded::right, Change::replaceLeft, std::nullopt},
        {"a window on RIGHT recorded, RIGHT removed", Recorded::windowOnRight, Change::unplugRight, std::nullopt},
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
        const bool ends = c.reason.has_value();
        if (ends) {
            ASSERT_TRUE(waitFor([&] { return session_->state().kind() == Case::finished; }, 10))
                << session_->state().debugText();
            EXPECT_EQ(session_->interruptNotice(), c.reason);
        } else {
            spin(1.5);
            ASSERT_EQ(session_->state(), RecordingSession::State::recording()) << session_->state().debugText();
            stopRecording();
            EXPECT_EQ(session_->interruptNotice(), std::nullopt);
        }
        const std::filesystem::path package = session_->state().package();
        const nlohmann::json meta = testing::metaJsonOf(package);
        EXPECT_EQ(meta.value("interrupted", !ends), ends);
        EXPECT_EQ(meta.value("interruptReason", ""), c.reason.value_or(""));
        const double duration = meta.value("duration", 0.0);
        EXPECT_GT(duration, 0.3);
        if (ends) {
            EXPECT_LT(duration, changed - began + 1.0) << "the recording went on after its monitor went";
        }
        auto project = RecordingProject::load(package);
        ASSERT_TRUE(project) << project.error().description;
        EXPECT_NEAR(project->recordingDuration(), duration, 0.25);
        helper_->destroy(onRight);
        helper_->sync();
    }
}

// A region kept from a pick on RIGHT: once RIGHT is gone the start is refused, told as it was dragged, before
// anything is made; it is never recorded on LEFT, also where its rectangle lies over LEFT in global screen space.
TEST_F(RecordingMonitorChangeTest, ARegionKeptFromAMonitorThatWentIsRefusedAndNotRecordedOnAnother) {
    testing::TwoMonitors monitors(server_->display(), 320, 180);
    const CaptureScope kept = CaptureScope::region(monitors.rightID(), {100, 40, 80, 80});
    monitors.unplugRight();
    start({.scope = kept});
    ASSERT_TRUE(waitForState(Case::failed)) << session_->state().debugText();
    EXPECT_EQ(session_->state(),
              RecordingSession::State::failed("区域所在的显示器已断开连接：区域 100,60 80×80，没有录制"));
    EXPECT_EQ(session_->packageURL(), std::nullopt);
    EXPECT_TRUE(!std::filesystem::exists(libraryRoot()) || std::filesystem::is_empty(libraryRoot()));
}

}  // namespace
}  // namespace tavix
