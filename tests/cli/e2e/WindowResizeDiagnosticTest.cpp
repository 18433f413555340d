// "--diag-window-resize" run as a user runs it, on a private display with another program's window
// that grows during the recording, or is left alone.
#include "cli/support/RecordingDiagnosticTest.h"
#include "support/TestWindowProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

namespace tavix::cli {
namespace {

using tavix::testing::TestWindowProcess;
using testing::hasLine;
using testing::linesOf;

// Fixture that opens, on the private display, a helper window whose size the tests read back from
// the diagnostic's output.
class WindowResizeDiagnosticTest : public testing::RecordingDiagnosticTest {
protected:
    void SetUp() override {
        RecordingDiagnosticTest::SetUp();
        // The helper window starts at 400×300 with app name "ResizeHelper". The start size and the
        // app name the tests expect in the output come from these arguments.
        window_ = std::make_unique<TestWindowProcess>(server_->display(), Rect{100, 100, 400, 300}, "Quadrants",
                                                      "ResizeHelper");
    }

    // Waits until the recording has made its package; false after 30 s.
    bool waitForRecording() {
        // Polls the library every 20 ms. The first package to appear there marks the point where
        // the recording has begun.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (packages().empty()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    std::unique_ptr<TestWindowProcess> window_;
};

TEST_F(WindowResizeDiagnosticTest, AWindowThatGrowsWhileRecordedIsFollowedByTheCapture) {
    // "RESIZEHELPER" differs in case from the window's app name, yet the output must still name
    // that window. The recording lasts 5 s, and the process is only started here, so its output
    // can be read while it runs.
    testing::TavixProcess tavix({"--diag-window-resize", "RESIZEHELPER", "5"}, {environment(), {}});
    // The window is resized only after the prompt has appeared. A false result means tavix closed
    // its output before printing the prompt.
    ASSERT_TRUE(tavix.waitForOutput("期间请缩放这个窗口\n"));
    ASSERT_TRUE(waitForRecording());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the capture has begun by then
    window_->resize(600, 300);  // wider only: the fixed-size capture picture holds it scaled down, lower
    // Reads the rest of the output and waits until the 5 s recording and its report are done.
    const auto run = tavix.finish();

    EXPECT_EQ(run.exitCode, 0) << run.output;
    const auto lines = linesOf(run.output);
    // Stops the test before the indexed checks below, which need at least four lines.
    ASSERT_GE(lines.size(), 4u) << run.output;
    EXPECT_EQ(lines[0], "=== 窗口缩放 ↔ 采集矩形 ===");
    EXPECT_EQ(lines[1], "  目标：ResizeHelper — Quadrants");
    EXPECT_EQ(lines[2], "  开始尺寸 400×300");
    EXPECT_EQ(lines[3], "  录 5s，期间请缩放这个窗口");
    EXPECT_TRUE(hasLine(lines, "  结束尺寸 600×300")) << run.output;
    // The first frame's rect must sit at the origin and match the 400×300 start size. The last
    // frame's rect is only checked for its shape, since the capture scales it down.
    EXPECT_TRUE(std::regex_search(run.output, std::regex("\n  首帧 contentRect  \\(0\\.0,0\\.0\\) 400×300\n")))
        << run.output;
    EXPECT_TRUE(
        std::regex_search(run.output, std::regex("\n  末帧 contentRect  \\([0-9.]+,[0-9.]+\\) [0-9]+×[0-9]+\n")))
        << run.output;
    // The trailing $ requires the success line to end the output. The count must be a positive
    // number with no leading zero.
    EXPECT_TRUE(
        std::regex_search(run.output, std::regex("\n  ✓ 窗口尺寸变化被 contentRect 记录到了（[1-9][0-9]* 次）\n$")))
        << run.output;
}

TEST_F(WindowResizeDiagnosticTest, AWindowLeftAloneGivesTheWeakPass) {
    // runDiagnostic syncs the helper first, so the window exists before tavix looks for it.
    // "resize" matches "ResizeHelper" as part of its name.
    const auto run = runDiagnostic({"--diag-window-resize", "resize", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(hasLine(linesOf(run.output), "  结束尺寸 400×300")) << run.output;
    EXPECT_TRUE(
        run.output.ends_with("  contentRect 变化次数 0\n"
                             "  ✓ 通过，但**必要不充分**：这一趟窗口尺寸没变过，什么都没测到。\n"
                             "     要测就得在录制那几秒里真的去拖窗口边缘。\n"))
        << run.output;
}

TEST_F(WindowResizeDiagnosticTest, ANameThatMatchesNoApplicationListsEachNameOnce) {
    // A second window of the same app. It checks that the list of names shows "ResizeHelper" once
    // and not once per window.
    const TestWindowProcess second(server_->display(), Rect{600, 100, 300, 200}, "Second", "ResizeHelper");
    const auto run = runDiagnostic({"--diag-window-resize", "nomatch", "1"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(run.output,
              "=== 窗口缩放 ↔ 采集矩形 ===\n"
              "  ✗ 找不到 App 名含「nomatch」的窗口。可选：ResizeHelper\n");
    // When no window matches, no recording is made, so the library stays empty.
    EXPECT_TRUE(packages().empty());
}

}  // namespace
}  // namespace tavix::cli
