/*
 * Checks that each listed window's converted frame lands on some screen, and reports whether this
 * layout could reveal a Y flip. runWindowFramesDiagnostic reads the layout and its screens and
 * prints them with printScreens. It then converts each window of usable size with windowFrame and
 * tests the result against every screen frame with intersects. Each window that misses every
 * screen is printed, with its app name passed through printable. The exit code is 1 when there are
 * no screens, no window list, no checked window, or any window off every screen.
 */
#include "cli/WindowFramesDiagnostic.h"

#include "cli/ReportOutput.h"
#include "model/geometry/CaptureScopeScreens.h"
#include "model/geometry/ScreenSpaces.h"
#include "base/text/TextFormat.h"

#include <algorithm>
#include <string>

namespace tavix::cli {
namespace {

// The inequalities are strict, so rectangles that only share an edge do not intersect; for
// example, a spanning x 0 to 100 and b starting at x 100 give false. An empty rectangle never
// intersects anything.
bool intersects(const Rect& a, const Rect& b) {
    return !a.isEmpty() && !b.isEmpty() && a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() &&
           b.minY() < a.maxY();
}

// Another program's name, with control characters (C0, DEL, C1) replaced by "?" so that it cannot
// drive the terminal the report is read on.
std::string printable(const std::string& untrusted) {
    std::string text;
    for (size_t i = 0; i < untrusted.size(); ++i) {
        const auto byte = static_cast<unsigned char>(untrusted[i]);
        // In UTF-8 a C1 control is the two bytes C2 80 to C2 9F; both bytes become a single "?". A
        // C2 at the very end of the text is kept as it is.
        const bool c1 = byte == 0xC2 && i + 1 < untrusted.size() &&
                        static_cast<unsigned char>(untrusted[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(untrusted[i + 1]) <= 0x9F;
        // Below 0x20 includes tab, newline and escape, so a name can neither break the report line
        // nor start a terminal sequence.
        if (byte < 0x20 || byte == 0x7F || c1) {
            text += '?';
            if (c1) ++i;
        } else {
            text += untrusted[i];
        }
    }
    return text;
}

// Screen 0 is labelled as the primary screen; the printed difference between the two tops is cut
// towards zero.
void printScreens(const std::vector<Screen>& screens, double primaryTop, double unionTop) {
    for (size_t i = 0; i < screens.size(); ++i) {
        const Rect& f = screens[i].frame;
        printLine(text::formatText("  屏%d  x=%.0f y=%.0f %.0f×%.0f%s", int(i), f.minX(), f.minY(), f.width, f.height,
                                   i == 0 ? "  (主)" : ""));
    }
    printLine(text::formatText("  主屏 maxY=%.0f  并集顶边=%.0f", primaryTop, unionTop));
    // Example: a primary top of 1080 and a screen above reaching 2520 give a union top of 2520 and
    // print a difference of 1440.
    if (primaryTop < unionTop) {
        printLine("  本机布局**有**鉴别力：主屏上方有屏幕，两套基准相差 " +
                  std::to_string(static_cast<long long>(unionTop - primaryTop)));
    } else {
        printLine("  ⚠️ 本机布局**没有**鉴别力：主屏上方没有屏幕，两套基准同值。");
        printLine("     Y 翻转的 bug 在这台机器上测不出来，靠 DisplayFlipTests 的模拟布局覆盖。");
        printLine("     要真机验证请把一块屏摆到主屏上方再跑一次。");
    }
}

}  // namespace

int runWindowFramesDiagnostic(const WindowSystem& system) {
    printLine("=== 窗口采集矩形 ===");
    const DesktopLayout layout = system.layout();
    const std::vector<Screen> screens = screensOf(layout);
    if (screens.empty()) {
        printLine("  ✗ 拿不到任何屏幕");
        return 1;
    }
    const double primaryTop = primaryScreenMaxY(screens);
    double unionTop = primaryTop;
    // The union top starts at the primary's top, so it is never below it and equals it when no
    // screen reaches higher.
    for (const Screen& screen : screens) unionTop = std::max(unionTop, screen.frame.maxY());
    const bool discriminates = primaryTop < unionTop;
    printScreens(screens, primaryTop, unionTop);

    const auto windows = system.windows();
    if (!windows) {
        printLine("  ✗ 无法枚举窗口");
        return 1;
    }
    int checked = 0;
    int offScreen = 0;
    for (const DesktopWindow& window : *windows) {
        const Rect listed = windowListRect(window.pixels, layout);  // the window server's own view
        // Windows listed at one point or less in either dimension are skipped, as are windows
        // windowFrame cannot convert; neither kind counts as checked.
        if (!(listed.width > 1 && listed.height > 1)) continue;
        const auto converted = windowFrame(system, window.id);
        if (!converted) continue;
        ++checked;
        const bool onAScreen = std::any_of(screens.begin(), screens.end(),
                                           [&](const Screen& s) { return intersects(*converted, s.frame); });
        if (onAScreen) continue;
        ++offScreen;
        printLine(text::formatText("  ✗ %s  CG(%.0f,%.0f %.0f×%.0f) → AppKit y=%.0f 不在任何屏幕上",
                                   window.appName ? printable(*window.appName).c_str() : "?", listed.x, listed.y,
                                   listed.width, listed.height, converted->minY()));
    }
    printLine("  检查了 " + std::to_string(checked) + " 个窗口，飘出屏幕 " + std::to_string(offScreen) + " 个");

    // With nothing checked, the run fails even though no window was off screen.
    if (checked == 0) {
        printLine("  ✗ 没有可检查的窗口（需要屏幕录制权限）");
        return 1;
    }
    // A pass on a layout that cannot discriminate is still exit code 0, only worded as necessary
    // but not sufficient.
    if (offScreen == 0) {
        printLine(discriminates ? "  ✓ 通过（本机布局有鉴别力）" : "  ✓ 通过，但**必要不充分**：本机布局测不出 Y 翻转");
        return 0;
    }
    printLine("  ✗ 采集矩形飘出屏幕 → 窗口录制会收不到鼠标事件（画面却正常）");
    return 1;
}

}  // namespace tavix::cli
