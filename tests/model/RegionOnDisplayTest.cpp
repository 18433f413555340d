#include "model/geometry/RegionOnDisplay.h"

#include "model/geometry/ScreenSpaces.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

constexpr uint32_t kLeft = 11;
constexpr uint32_t kRight = 22;

// One 3840 x 1080 screen split into LEFT and RIGHT, as `xrandr --setmonitor` makes them, and what becomes of it.
DesktopLayout leftPrimary(double scale = 1) {
    return {{{{0, 0, 1920, 1080}, kLeft, true}, {{1920, 0, 1920, 1080}, kRight, false}}, scale};
}
DesktopLayout rightPrimary(double scale = 1) {
    return {{{{0, 0, 1920, 1080}, kLeft, false}, {{1920, 0, 1920, 1080}, kRight, true}}, scale};
}
DesktopLayout rightGone() { return {{{{0, 0, 1920, 1080}, kLeft, true}}, 1}; }
DesktopLayout leftGone() { return {{{{1920, 0, 1920, 1080}, kRight, false}}, 1}; }
DesktopLayout swapped() { return {{{{1920, 0, 1920, 1080}, kLeft, true}, {{0, 0, 1920, 1080}, kRight, false}}, 1}; }
DesktopLayout rightResized() {
    return {{{{0, 0, 1920, 1080}, kLeft, true}, {{1920, 0, 1280, 1024}, kRight, false}}, 1};
}

// A region dragged on RIGHT from root pixel (2200, 200) to (2800, 600), as the region selector gives it.
CaptureScope::Region draggedOnRight(const DesktopLayout& layout) {
    const std::vector<Screen> screens = screensOf(layout);
    const double scale = layout.backingScale;
    return {kRight, globalFromScreenPoints({2200 / scale, 200 / scale, 600 / scale, 400 / scale}, screens)};
}

// Where a region scope lies on the X screen, in root pixels.
Rect rootPixelsOf(const CaptureScope& scope, const DesktopLayout& layout) {
    const Rect points = screenPointsFromGlobal(std::get<CaptureScope::Region>(scope.value).rect, screensOf(layout));
    const double scale = layout.backingScale;
    return {points.x * scale, points.y * scale, points.width * scale, points.height * scale};
}

// A region stays where it was picked on its display whichever monitor is primary when it is recorded, follows its
// display where that moved, and where its display is gone names it still, told where it was picked (no screen has
// it: the start refuses it).
TEST(RegionOnDisplayTest, ARegionStaysAtItsPlaceOnTheDisplayItWasPickedOn) {
    struct KeptCase {
        const char* name;
        DesktopLayout pickedOn;
        DesktopLayout recordedOn;
        Rect rootPixels;  // where it is recorded, or (display gone) told
        bool displayThere;
    };
    const KeptCase cases[] = {
        {"nothing changed", leftPrimary(), leftPrimary(), {2200, 200, 600, 400}, true},
        {"RIGHT made primary", leftPrimary(), rightPrimary(), {2200, 200, 600, 400}, true},
        {"picked with RIGHT primary, LEFT made primary", rightPrimary(), leftPrimary(), {2200, 200, 600, 400}, true},
        {"LEFT removed: RIGHT is primary alone", leftPrimary(), leftGone(), {2200, 200, 600, 400}, true},
        {"RIGHT moved left of LEFT: it follows", leftPrimary(), swapped(), {280, 200, 600, 400}, true},
        {"RIGHT smaller: the same place on it", leftPrimary(), rightResized(), {2200, 200, 600, 400}, true},
        {"at scale 2, RIGHT made primary", leftPrimary(2), rightPrimary(2), {2200, 200, 600, 400}, true},
        {"RIGHT removed with RIGHT primary", rightPrimary(), rightGone(), {2200, 200, 600, 400}, false},
        {"RIGHT removed with LEFT primary", leftPrimary(), rightGone(), {2200, 200, 600, 400}, false},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RegionOnDisplay> kept = regionOnDisplay(draggedOnRight(c.pickedOn), screensOf(c.pickedOn));
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->displayID, kRight);
        const CaptureScope scope = regionScope(*kept, screensOf(c.recordedOn));
        EXPECT_EQ(std::get<CaptureScope::Region>(scope.value).displayID, kRight);
        const Rect pixels = rootPixelsOf(scope, c.recordedOn);
        EXPECT_NEAR(pixels.x, c.rootPixels.x, 1e-9);
        EXPECT_NEAR(pixels.y, c.rootPixels.y, 1e-9);
        EXPECT_NEAR(pixels.width, c.rootPixels.width, 1e-9);
        EXPECT_NEAR(pixels.height, c.rootPixels.height, 1e-9);
        EXPECT_EQ(screenForDisplayID(screensOf(c.recordedOn), kRight).has_value(), c.displayThere);
    }
    // Picked on RIGHT with RIGHT primary: 280 points from its left, 200 below its top.
    const std::optional<RegionOnDisplay> kept =
        regionOnDisplay(draggedOnRight(rightPrimary()), screensOf(rightPrimary()));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->onDisplay, (Rect{280, 200, 600, 400}));
    EXPECT_EQ(kept->onScreen, (Rect{2200, 200, 600, 400}));
    // A display no screen has keeps nothing to place the region on.
    EXPECT_EQ(regionOnDisplay({kRight, {0, 0, 10, 10}}, screensOf(rightGone())), std::nullopt);
}

}  // namespace
}  // namespace tavix
