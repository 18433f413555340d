/*
 * Runs the --diag-hotkeys command as a child process on a private X display and compares its
 * printed report and exit code. Each case picks a press window in seconds, whether the command
 * synthesizes the presses itself, and where the two shortcuts come from: code defaults, or
 * settings written beforehand into a scratch XDG configuration folder. The failing cases are a
 * combination already grabbed by the helper client, a window of zero seconds and an empty DISPLAY.
 */
#include "base/settings/SettingsStore.h"
#include "cli/support/RunTavix.h"
#include "model/shortcuts/ShortcutSettings.h"
#include "platform/x11/KeyCodeTable.h"
#include "platform/x11/ModifierMasks.h"
#include "support/PrivateDisplayTest.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace tavix::cli {
namespace {

// Header of every run with --default-keys; its source line names the code defaults, so saved user
// shortcuts play no part there.
const std::string kDefaultHeader =
    "=== 全局热键 ===\n"
    "  沙盒：关   事件循环：NSApplication\n"
    "  辅助功能授权：有\n"
    "  ⚠️ 只按下面打印的这两个组合，别按你记忆里的：\n"
    "     放大 Alt+1      还原 Alt+2\n"
    "     来源：代码默认值（--default-keys，不读 UserDefaults）\n";

// Each case on a display of its own: the command presses keys there, and the helper holds some.
// The user's settings live in a scratch configuration folder.
class HotkeysDiagnosticTest : public tavix::testing::PrivateDisplayTest {
protected:
    testing::TavixRun diagnose(std::vector<std::string> args) {
        // The command flag goes in front of the case's own arguments; XDG_CONFIG_HOME points the
        // child at config_, so it sees only settings written there.
        args.insert(args.begin(), "--diag-hotkeys");
        return testing::runTavix(args, {{"DISPLAY", server_->display()}, {"XDG_CONFIG_HOME", config_.path()}});
    }

    tavix::testing::ScratchFolder config_;
};

TEST_F(HotkeysDiagnosticTest, SynthesizedPressesOfTheDefaultKeysArriveOnceEach) {
    const auto run = diagnose({"3", "--synthesize", "--default-keys"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, kDefaultHeader +
                              "  ✓ 注册成功\n"
                              "  自合成按键中（需本 App 有辅助功能授权）…\n"
                              "    Alt+1 收到（第 1 次）\n"
                              "    Alt+2 收到（第 1 次）\n"
                              "  收到  放大 1 次   还原 1 次\n"
                              "  ✓ 全局热键工作正常\n");
}

TEST_F(HotkeysDiagnosticTest, TheUsersShortcutsAreShownRegisteredAndPressed) {
    {
        // Scoped so the store and settings are gone before the child starts; the path under
        // config_ is where the child looks, given the XDG_CONFIG_HOME passed to it.
        settings::SettingsStore store(QString::fromStdString((config_ / "Tavix/Tavix.conf").string()));
        ShortcutSettings settings(store);
        settings.setZoomIn({25, Shortcut::kControl | Shortcut::kShift});  // 9
        settings.setZoomOut({96, Shortcut::kCommand});                    // F5
    }
    // --runloop changes only the event-loop name in the header; the source line now names the
    // app's saved settings and the printed combinations follow the values written above.
    const auto run = diagnose({"3", "--synthesize", "--runloop"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output,
              "=== 全局热键 ===\n"
              "  沙盒：关   事件循环：裸 RunLoop（对照组）\n"
              "  辅助功能授权：有\n"
              "  ⚠️ 只按下面打印的这两个组合，别按你记忆里的：\n"
              "     放大 Ctrl+Shift+9      还原 Super+F5\n"
              "     来源：本 App 的 UserDefaults\n"
              "  ✓ 注册成功\n"
              "  自合成按键中（需本 App 有辅助功能授权）…\n"
              "    Ctrl+Shift+9 收到（第 1 次）\n"
              "    Super+F5 收到（第 1 次）\n"
              "  收到  放大 1 次   还原 1 次\n"
              "  ✓ 全局热键工作正常\n");
}

TEST_F(HotkeysDiagnosticTest, ACombinationHeldByAnotherProgramFailsWithoutWaiting) {
    // The helper grabs a key with Mod1 held before the command starts; the expected report names
    // only the zoom-in action as failed, and the run stops at exit code 1 with no waiting or
    // counting lines.
    ASSERT_TRUE(helper_->grabKey(*x11::xKeycodeForVirtualKey(18), x11::kMod1Mask));
    const auto run = diagnose({"3", "--synthesize", "--default-keys"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, kDefaultHeader +
                              "  ✗ 注册失败：放大\n"
                              "     （通常是被别的 App 占用了；沙盒下失败则说明这条路走不通）\n");
}

TEST_F(HotkeysDiagnosticTest, NoTimeToPressCountsNothingAndFails) {
    // A window of 0 seconds without --synthesize: registration succeeds, nothing can be pressed,
    // both counts stay at 0, and that fails.
    const auto run = diagnose({"0", "--default-keys"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, kDefaultHeader +
                              "  ✓ 注册成功\n"
                              "  请在 0 秒内按几下这两个组合（在哪个 App 里按都行）…\n"
                              "  收到  放大 0 次   还原 0 次\n"
                              "  ✗ 一次都没收到。\n");
}

TEST_F(HotkeysDiagnosticTest, WithoutADisplayBothFail) {
    // With DISPLAY empty the report says there is no accessibility grant and both actions fail to
    // register; only that line and the tail are checked.
    const auto run = testing::runTavix({"--diag-hotkeys", "2", "--default-keys"},
                                       {{"DISPLAY", ""}, {"XDG_CONFIG_HOME", config_.path()}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("  辅助功能授权：无\n"), std::string::npos) << run.output;
    EXPECT_TRUE(
        run.output.ends_with("  ✗ 注册失败：放大 还原\n"
                             "     （通常是被别的 App 占用了；沙盒下失败则说明这条路走不通）\n"))
        << run.output;
}

}  // namespace
}  // namespace tavix::cli
