#include "model/geometry/CaptureScopeScreens.h"

#include "model/support/SimulatedDesktop.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

// Primary 1920 x 1080 at root (1280, 0); a 1280 x 720 monitor to its left, lower edges aligned.
testing::SimulatedDesktop twoMonitors() {
    testing::SimulatedDesktop desktop;
    desktop.desktop = {{{{0, 360, 1280, 720}, 11, false}, {{1280, 0, 1920, 1080}, 22, true}}, 1.0};
    desktop.windowAreas = {
        {1, {100, 500, 400, 300}},    // on the left monitor only
        {2, {1200, 500, 400, 300}},   // across both: the primary comes first in the list
        {3, {5000, 5000, 400, 300}},  // on no monitor
        {4, {1500, 100, 1, 300}},     // too thin to have a frame
    };
    return desktop;
}

std::optional<uint32_t> screenID(const CaptureScope& scope, const WindowSystem& system) {
    const std::optional<Screen> found = screen(scope, system);
    return found ? found->displayID : std::nullopt;
}

TEST(CaptureScopeScreenTest, FindsTheScreenOfEachKindOfScope) {
    const testing::SimulatedDesktop desktop = twoMonitors();
    struct Case {
        const char* name;
        CaptureScope scope;
        std::optional<uint32_t> expected;
    };
    const std::array<Case, 8> cases{{
        {"display", CaptureScope::display(11), 11},
        {"display not connected", CaptureScope::display(99), std::nullopt},
        {"region", CaptureScope::region(22, {10, 10, 100, 100}), 22},
        {"region of a display not connected", CaptureScope::region(99, {10, 10, 100, 100}), std::nullopt},
        {"window on the left monitor", CaptureScope::window(1), 11},
        {"window across both", CaptureScope::window(2), 22},
        {"window on no monitor", CaptureScope::window(3), 22},
        {"window without a frame", CaptureScope::window(4), 22},
    }};
    for (const Case& c : cases) EXPECT_EQ(screenID(c.scope, desktop), c.expected) << c.name;
    EXPECT_EQ(screenID(CaptureScope::window(404), desktop), 22u) << "a window that is gone";
}

TEST(CaptureScopeScreenTest, NoMonitorsMeansNoScreen) {
    testing::SimulatedDesktop desktop = twoMonitors();
    desktop.desktop.monitors.clear();
    EXPECT_EQ(screen(CaptureScope::window(1), desktop), std::nullopt);
    EXPECT_EQ(screen(CaptureScope::display(11), desktop), std::nullopt);
}

TEST(CaptureScopeScreenTest, WindowFrameOfAWindowOnTheSecondMonitor) {
    // The window's lower edge (root y 800) is 280 points above the primary's (root y 1080).
    EXPECT_EQ(windowFrame(twoMonitors(), 1), (Rect{-1180, 280, 400, 300}));
}

}  // namespace
}  // namespace tavix
