// "--diag-hotkeys [seconds]": whether the two mark hot keys reach the program outside a recording.
// Shows what decides it, registers the two shortcuts, counts the presses for the given time and
// reports them. "--synthesize" presses the shortcuts itself, "--default-keys" takes the built-in
// shortcuts instead of the user's, "--runloop" names the control group (one event loop serves both).
#include "base/concurrency/HostClock.h"
#include "base/log/Log.h"
#include "base/settings/SettingsStore.h"
#include "base/text/TextFormat.h"
#include "capture/HotKeyManager.h"
#include "cli/Commands.h"
#include "cli/ReportOutput.h"
#include "model/shortcuts/ShortcutSettings.h"
#include "platform/x11/DisplayKeyLayout.h"
#include "platform/x11/XInputProbe.h"
#include "platform/x11/XTestKeyboard.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <string>

namespace tavix::cli {
namespace {

using Action = HotKeyManager::Action;
using namespace std::chrono_literals;

// The longest event-loop turn between two looks at the deadline.
constexpr auto kTurn = 50ms;
// When the synthetic presses come: after the wait has begun, and apart enough to tell them apart.
constexpr auto kZoomInPressAfter = 1000ms;
constexpr auto kZoomOutPressAfter = 1600ms;

const char* actionName(Action action) { return action == Action::zoomIn ? "放大" : "还原"; }

void printHeader(bool runloop, bool defaultKeys, const std::string& zoomInText, const std::string& zoomOutText) {
    const bool sandboxed = std::getenv("APP_SANDBOX_CONTAINER_ID") != nullptr;
    printLine("=== 全局热键 ===");
    printLine(std::string("  沙盒：") + (sandboxed ? "开" : "关") + "   事件循环：" +
              (runloop ? "裸 RunLoop（对照组）" : "NSApplication"));
    printLine(std::string("  辅助功能授权：") + (x11::displayHasXInput22() ? "有" : "无"));
    printLine("  ⚠️ 只按下面打印的这两个组合，别按你记忆里的：");
    printLine("     放大 " + zoomInText + "      还原 " + zoomOutText);
    printLine(std::string("     来源：") +
              (defaultKeys ? "代码默认值（--default-keys，不读 UserDefaults）" : "本 App 的 UserDefaults"));
}

// Both presses come from the main thread's event loop, while the command waits.
void schedulePresses(x11::XTestKeyboard* keyboard, const Shortcut& zoomIn, const Shortcut& zoomOut) {
    if (!keyboard) return;
    QTimer::singleShot(kZoomInPressAfter, [keyboard, zoomIn] { keyboard->press(zoomIn); });
    QTimer::singleShot(kZoomOutPressAfter, [keyboard, zoomOut] { keyboard->press(zoomOut); });
}

// Turns the event loop until the deadline; each turn ends within kTurn.
void waitUntil(double deadline) {
    QTimer wake;
    wake.start(kTurn);
    while (hostNow() < deadline) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace

int diagHotkeys(double seconds, const Arguments& args) {
    const bool runloop = hasOption(args, "--runloop");
    const bool synthesize = hasOption(args, "--synthesize");
    const bool defaultKeys = hasOption(args, "--default-keys");
    settings::SettingsStore store;
    const ShortcutSettings settings(store);
    const Shortcut zoomIn = defaultKeys ? ShortcutSettings::kDefaultZoomIn : settings.zoomIn();
    const Shortcut zoomOut = defaultKeys ? ShortcutSettings::kDefaultZoomOut : settings.zoomOut();
    const auto layout = x11::openDisplayKeyLayout();
    const std::string zoomInText = zoomIn.displayString(*layout);
    const std::string zoomOutText = zoomOut.displayString(*layout);
    printHeader(runloop, defaultKeys, zoomInText, zoomOutText);

    HotKeyManager manager(*layout);
    const std::vector<Action> failed = manager.registerShortcuts(zoomIn, zoomOut);
    if (!failed.empty()) {
        std::string names;
        for (Action action : failed) names += (names.empty() ? "" : " ") + std::string(actionName(action));
        printLine("  ✗ 注册失败：" + names);
        printLine("     （通常是被别的 App 占用了；沙盒下失败则说明这条路走不通）");
        return 1;
    }
    printLine("  ✓ 注册成功");

    int zoomInCount = 0;  // both counters are touched on the main thread only
    int zoomOutCount = 0;
    manager.onTrigger = [&](Action action) {
        int& count = action == Action::zoomIn ? zoomInCount : zoomOutCount;
        ++count;
        const std::string& shown = action == Action::zoomIn ? zoomInText : zoomOutText;
        printLine("    " + shown + " 收到（第 " + std::to_string(count) + " 次）");
    };

    const double deadline = hostNow() + seconds;
    std::unique_ptr<x11::XTestKeyboard> keyboard;
    if (!synthesize) {
        printLine(text::formatText("  请在 %.0f 秒内按几下这两个组合（在哪个 App 里按都行）…", seconds));
    } else {
        printLine("  自合成按键中（需本 App 有辅助功能授权）…");
        if (auto opened = x11::XTestKeyboard::open())
            keyboard = std::move(*opened);
        else
            TAVIX_LOG("hotkey", error, "no synthetic presses: %s", opened.error().c_str());
        schedulePresses(keyboard.get(), zoomIn, zoomOut);
    }
    waitUntil(deadline);
    manager.unregisterAll();

    printLine("  收到  放大 " + std::to_string(zoomInCount) + " 次   还原 " + std::to_string(zoomOutCount) + " 次");
    if (zoomInCount == 0 && zoomOutCount == 0) {
        printLine("  ✗ 一次都没收到。");
        return 1;
    }
    printLine("  ✓ 全局热键工作正常");
    return 0;
}

}  // namespace tavix::cli
