/*
 * Runs the window-frames diagnostic against a desktop built from fixed values and checks its
 * printed report and exit code. FixedDesktop answers the WindowSystem queries from its own fields,
 * and run captures what the diagnostic writes to standard output. The cases are a window outside
 * every monitor, an app name holding control bytes, an empty window list and a desktop with no
 * monitors.
 */
#include "cli/WindowFramesDiagnostic.h"

#include <gtest/gtest.h>

#include <map>

namespace tavix::cli {
namespace {

// A desktop of plain values, in root-window pixels.
struct FixedDesktop final : WindowSystem {
    DesktopLayout desktop;
    std::vector<DesktopWindow> list;
    std::map<uint32_t, Rect> areas;

    DesktopLayout layout() const override { return desktop; }
    // Ids added with known set to false are left out of areas, so their pixels come back empty.
    std::optional<Rect> windowPixels(uint32_t id) const override {
        const auto it = areas.find(id);
        return it == areas.end() ? std::nullopt : std::optional<Rect>(it->second);
    }
    std::optional<std::vector<DesktopWindow>> windows() const override { return list; }

    void add(uint32_t id, const char* app, Rect pixels, bool known = true) {
        // A null app name is stored as no name, which the report prints as ?.
        list.push_back(DesktopWindow{id, "", app ? std::optional<std::string>(app) : std::nullopt, 1, pixels});
        if (known) areas[id] = pixels;
    }
};

struct Report {
    int exitCode;
    std::string output;
};

Report run(const FixedDesktop& desktop) {
    ::testing::internal::CaptureStdout();
    const int code = runWindowFramesDiagnostic(desktop);
    return {code, ::testing::internal::GetCapturedStdout()};
}

TEST(WindowFramesDiagnosticTest, WindowsOffEveryScreenAndEmptyListsFail) {
    FixedDesktop desktop;
    desktop.desktop.monitors = {{{0, 0, 1280, 720}, 7, true}};
    desktop.add(5, nullptr, {3000, 100, 300, 200});
    const Report off = run(desktop);
    EXPECT_EQ(off.exitCode, 1);
    // The only monitor is 1280×720, so x 3000 lies past it; the printed y is 720 − (100 + 200) =
    // 420.
    EXPECT_NE(off.output.find("  ✗ ?  CG(3000,100 300×200) → AppKit y=420 不在任何屏幕上\n"), std::string::npos)
        << off.output;
    EXPECT_NE(off.output.find("  ⚠️ 本机布局**没有**鉴别力"), std::string::npos);
    EXPECT_TRUE(
        off.output.ends_with("  检查了 1 个窗口，飘出屏幕 1 个\n"
                             "  ✗ 采集矩形飘出屏幕 → 窗口录制会收不到鼠标事件（画面却正常）\n"));

    desktop.add(6,
                "evil\x1b]0;owned\x07\xc2\x9b"
                "2J",
                {3000, 100, 300, 200});
    const Report hostile = run(desktop);
    // Each control character of the name is printed as a single ?, so the raw bytes are not passed
    // to the output.
    EXPECT_NE(hostile.output.find("  ✗ evil?]0;owned??2J  CG("), std::string::npos) << hostile.output;

    desktop.list.clear();
    const Report none = run(desktop);
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.output.ends_with("  检查了 0 个窗口，飘出屏幕 0 个\n  ✗ 没有可检查的窗口（需要屏幕录制权限）\n"));

    const Report noScreens = run(FixedDesktop{});
    EXPECT_EQ(noScreens.exitCode, 1);
    EXPECT_EQ(noScreens.output, "=== 窗口采集矩形 ===\n  ✗ 拿不到任何屏幕\n");
}

}  // namespace
}  // namespace tavix::cli
