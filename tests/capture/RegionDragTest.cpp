// The region selector's drag rules: clicks and small drags cancel, the rectangle in global points on any
// monitor and held to the monitor it began on, the size label's text and place, and the 16 x 16 result rule.
#include "capture/RegionDrag.h"
#include "capture/RegionSelector.h"
#include "model/geometry/ScreenSpaces.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

// Two monitors at backing scale 2: the left one (not primary) at the root origin, the primary right of it
// and lower, so that neither the root origin nor the top edges line up.
DesktopLayout twoMonitors() {
    DesktopLayout layout;
    layout.backingScale = 2.0;
    layout.monitors = {{{0, 0, 1280, 720}, 11u, false}, {{1280, 200, 2560, 1440}, 22u, true}};
    return layout;
}

Screen screenWithDisplay(uint32_t displayID) {
    for (const Screen& screen : screensOf(twoMonitors()))
        if (screen.displayID == displayID) return screen;
    ADD_FAILURE() << "no screen " << displayID;
    return {};
}

struct DragCase {
    const char* name;
    uint32_t display;
    Point from, to;  // view points, y up
    std::optional<Rect> released;
    std::optional<std::string> label;
};

TEST(RegionDragTest, DragsGiveGlobalRectanglesAndClicksCancel) {
    const DragCase cases[] = {
        {"a click", 22, {100, 100}, {100, 100}, std::nullopt, std::nullopt},
        {"3 points wide", 22, {100, 100}, {103, 140}, std::nullopt, std::nullopt},
        // The primary screen's frame starts at the origin: the view's points are global points.
        {"10 x 10 on the primary", 22, {100, 100}, {110, 110}, Rect{100, 100, 10, 10}, "20 × 20"},
        {"100 x 50 upwards, leftwards", 22, {300, 250}, {200, 200}, Rect{200, 200, 100, 50}, "200 × 100"},
        // The left monitor: 640 points left of the primary; its top 100 points above the primary's top
        // (which is at 720 global), so its bottom-left corner lies at (-640, 820 - 360) = (-640, 460).
        {"100 x 50 on the other monitor", 11, {10, 20}, {110, 70}, Rect{-630, 480, 100, 50}, "200 × 100"},
        {"fractions truncate", 22, {0.0, 0.0}, {10.7, 20.3}, Rect{0, 0, 10.7, 20.3}, "21 × 40"},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Screen screen = screenWithDisplay(c.display);
        RegionDrag drag(screen);
        drag.press(c.from);
        drag.move(c.to);
        ASSERT_EQ(drag.selection().has_value(), c.label.has_value());
        if (c.label) {
            EXPECT_EQ(RegionDrag::labelText(*drag.selection(), screen.backingScaleFactor), *c.label);
        }
        const std::optional<Rect> released = drag.release();
        ASSERT_EQ(released.has_value(), c.released.has_value());
        if (c.released) {
            EXPECT_NEAR(released->x, c.released->x, 1e-9);
            EXPECT_NEAR(released->y, c.released->y, 1e-9);
            EXPECT_NEAR(released->width, c.released->width, 1e-9);
            EXPECT_NEAR(released->height, c.released->height, 1e-9);
        }
        EXPECT_FALSE(drag.isTracking());
    }
}

// A drag that runs onto the next monitor is held at the edge of the one it began on, in both directions:
// the outline, the label and the region are the part on that monitor.
TEST(RegionDragTest, ADragOntoAnotherMonitorIsHeldAtTheEdgeOfItsOwn) {
    const Screen left = screenWithDisplay(11);     // 640 x 360 points
    const Screen primary = screenWithDisplay(22);  // 1280 x 720 points, right of it
    RegionDrag rightwards(left);
    rightwards.press({500, 300});
    rightwards.move({900, -50});  // 260 points into the primary, below the left monitor's bottom
    ASSERT_TRUE(rightwards.selection());
    EXPECT_EQ(*rightwards.selection(), (Rect{500, 0, 140, 300}));
    EXPECT_EQ(RegionDrag::labelText(*rightwards.selection(), left.backingScaleFactor), "280 × 600");
    EXPECT_EQ(rightwards.release(), (Rect{left.frame.minX() + 500, left.frame.minY(), 140, 300}));

    RegionDrag leftwards(primary);
    leftwards.press({200, 400});
    leftwards.move({-300, 800});
    EXPECT_EQ(leftwards.release(), (Rect{0, 400, 200, 320}));
    // A press off the monitor (the pointer grabbed by another overlay) starts on its edge.
    RegionDrag outside(primary);
    outside.press({1400, 100});
    outside.move({1200, 200});
    EXPECT_EQ(outside.release(), (Rect{1200, 100, 80, 100}));
}

TEST(RegionDragTest, MovesWithoutAPressAndASecondReleaseChangeNothing) {
    RegionDrag drag(screenWithDisplay(22));
    drag.move({50, 50});
    EXPECT_EQ(drag.selection(), std::nullopt);
    EXPECT_EQ(drag.release(), std::nullopt);
    drag.press({10, 10});
    drag.move({60, 60});
    EXPECT_TRUE(drag.release());
    drag.move({200, 200});
    EXPECT_EQ(drag.release(), std::nullopt) << "a release without a press cancels";
}

TEST(RegionDragTest, TheLabelSitsAboveTheRectangleUnlessTheTopIsTooNear) {
    const Screen screen = screenWithDisplay(22);  // 1280 x 720 points
    const RegionDrag drag(screen);
    const Size text{60, 16};
    EXPECT_EQ(drag.labelBox({100, 100, 100, 50}, text), (Rect{100, 156, 72, 22}));
    // 720 - 6 - 16 = 698: a top at 698 still fits, one at 699 goes below.
    EXPECT_EQ(drag.labelBox({100, 600, 100, 92}, text).y, 698);
    EXPECT_EQ(drag.labelBox({100, 600, 100, 93}, text), (Rect{100, 600 - 16 - 12, 72, 22}));
    // As high as the monitor, and against its right edge: inside, on the monitor.
    EXPECT_EQ(drag.labelBox({1250, 0, 30, 720}, text), (Rect{1280 - 72, 720 - 22, 72, 22}));
}

TEST(RegionSelectorResultTest, OnlyRectanglesOf16PointsOnANamedDisplayAreRegions) {
    const Screen named = screenWithDisplay(22);
    Screen unnamed = named;
    unnamed.displayID.reset();
    const Rect big{10, 20, 16, 16};
    EXPECT_EQ(RegionSelector::resultFor(big, &named), CaptureScope::region(22, big));
    EXPECT_EQ(RegionSelector::resultFor(Rect{10, 20, 15.9, 40}, &named), std::nullopt);
    EXPECT_EQ(RegionSelector::resultFor(Rect{10, 20, 40, 15.9}, &named), std::nullopt);
    EXPECT_EQ(RegionSelector::resultFor(big, &unnamed), std::nullopt);
    EXPECT_EQ(RegionSelector::resultFor(std::nullopt, &named), std::nullopt);
    EXPECT_EQ(RegionSelector::resultFor(big, nullptr), std::nullopt);
}

}  // namespace
}  // namespace tavix
