/*
 * Runs --test-window-frames against a private X display whose screens and windows the helper
 * client sets up, then checks the report and exit code. The command compares two vertical bases,
 * the primary screen's maxY and the top edge of the union of screens, which differ only when a
 * screen sits above the primary. Cases cover one screen, a screen above the primary, a window off
 * every screen, and no window at all.
 */
#include "cli/support/RunTavix.h"
#include "support/PrivateDisplayTest.h"

#include <gtest/gtest.h>

namespace tavix::cli {
namespace {

using tavix::testing::X11HelperClient;

// Each case on a display of its own, so windows of other tests never show up in the list.
class WindowFramesCommandTest : public tavix::testing::PrivateDisplayTest {
protected:
    testing::TavixRun runDiagnostic() {
        // Syncing first makes the helper's windows and monitor changes reach the server before the
        // child process reads them.
        helper_->sync();
        return testing::runTavix({"--test-window-frames"}, {{"DISPLAY", server_->display()}});
    }
};

TEST_F(WindowFramesCommandTest, OneScreenPassesButCannotTellTheFlipsApart) {
    helper_->createWindow(X11HelperClient::NewWindow::of({40, 60, 320, 200}, "editor", "Editor"));
    const auto run = runDiagnostic();
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output,
              "=== 窗口采集矩形 ===\n"
              "  屏0  x=0 y=0 1280×720  (主)\n"
              "  主屏 maxY=720  并集顶边=720\n"
              "  ⚠️ 本机布局**没有**鉴别力：主屏上方没有屏幕，两套基准同值。\n"
              "     Y 翻转的 bug 在这台机器上测不出来，靠 DisplayFlipTests 的模拟布局覆盖。\n"
              "     要真机验证请把一块屏摆到主屏上方再跑一次。\n"
              "  检查了 1 个窗口，飘出屏幕 0 个\n"
              "  ✓ 通过，但**必要不充分**：本机布局测不出 Y 翻转\n");
}

TEST_F(WindowFramesCommandTest, AScreenAboveThePrimaryDiscriminatesAndItsWindowsStayOnScreen) {
    const uint32_t output = helper_->firstOutput();
    // TOP spans y 0 to 320 and MAIN, on the real output, y 320 to 720; the report gives primary
    // maxY=400 and union top edge=720, a difference of 320, TOP's height.
    helper_->setMonitor("TOP", false, {0, 0, 1280, 320}, {});
    helper_->setMonitor("MAIN", true, {0, 320, 1280, 400}, {output});
    helper_->createWindow(X11HelperClient::NewWindow::of({100, 40, 300, 200}, "above", "Above"));
    helper_->createWindow(X11HelperClient::NewWindow::of({100, 400, 300, 200}, "main", "Main"));
    const auto run = runDiagnostic();
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("  主屏 maxY=400  并集顶边=720\n"
                              "  本机布局**有**鉴别力：主屏上方有屏幕，两套基准相差 320\n"
                              "  检查了 2 个窗口，飘出屏幕 0 个\n"
                              "  ✓ 通过（本机布局有鉴别力）\n"),
              std::string::npos)
        << run.output;
}

TEST_F(WindowFramesCommandTest, AWindowOffEveryScreenFails) {
    // x=3000 lies past the single 1280-wide screen; the reported y=420 is 720 − 100 − 200, the
    // window's flipped bottom edge.
    helper_->createWindow(X11HelperClient::NewWindow::of({3000, 100, 300, 200}, "lost", "Lost"));
    const auto run = runDiagnostic();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        run.output.ends_with("  ✗ Lost  CG(3000,100 300×200) → AppKit y=420 不在任何屏幕上\n"
                             "  检查了 1 个窗口，飘出屏幕 1 个\n"
                             "  ✗ 采集矩形飘出屏幕 → 窗口录制会收不到鼠标事件（画面却正常）\n"))
        << run.output;
}

TEST_F(WindowFramesCommandTest, NoWindowToCheckFails) {
    // With no window created both counts are zero and the command still exits with 1.
    const auto run = runDiagnostic();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.output.ends_with("  检查了 0 个窗口，飘出屏幕 0 个\n  ✗ 没有可检查的窗口（需要屏幕录制权限）\n"))
        << run.output;
}

}  // namespace
}  // namespace tavix::cli
