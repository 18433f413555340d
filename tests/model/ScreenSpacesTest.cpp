/*
 * Tests how a DesktopLayout of monitor pixel rectangles, optional display IDs, a primary flag and
 * one scale becomes Screens and back. screensOf puts the primary first and gives each frame in
 * points, with x measured from the primary's left edge and y measured upward from the primary's
 * bottom edge. Window rectangles, pointer pixels and screen-relative points are then converted
 * against those same frames. SimulatedDesktop supplies the layout, plus pairs of window number and
 * pixel rectangle, for windowFrame and screenForDisplayID.
 */
#include "model/geometry/ScreenSpaces.h"

#include "model/geometry/CaptureScopeScreens.h"
#include "model/support/SimulatedDesktop.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

struct LayoutCase {
    const char* name;
    DesktopLayout layout;
    std::vector<Rect> expectedFrames;  // in the order of the screens list
    // Runs parallel to expectedFrames; nullopt marks a monitor without a display ID.
    std::vector<std::optional<uint32_t>> expectedIDs;
};

TEST(ScreenSpacesTest, ScreensArePrimaryFirstAndFlippedAgainstThePrimary) {
    // Worked flip: with the primary at pixels (1920, 200, 1280, 720) its bottom is 920, so a 1920
    // x 1080 monitor at the root origin gets y = 920 - 1080 = -160 and x = 0 - 1920.
    const std::vector<LayoutCase> cases{
        {"one monitor", {{{{0, 0, 1440, 900}, 7, true}}, 1.0}, {{0, 0, 1440, 900}}, {7}},
        {"scale 2 halves every length", {{{{0, 0, 2880, 1800}, 7, true}}, 2.0}, {{0, 0, 1440, 900}}, {7}},
        {"primary not at the root origin",
         {{{{0, 0, 1920, 1080}, 1, false}, {{1920, 200, 1280, 720}, 2, true}}, 1.0},
         {{0, 0, 1280, 720}, {-1920, -160, 1920, 1080}},
         {2, 1}},
        // A flip against the top of the root (the union of the monitors) would put the primary at y -720.
        {"monitor above the primary",
         {{{{0, 0, 1280, 720}, 1, false}, {{0, 720, 1920, 1080}, 2, true}, {{1920, 1320, 800, 600}, 3, false}}, 1.0},
         {{0, 0, 1920, 1080}, {0, 1080, 1280, 720}, {1920, -120, 800, 600}},
         {2, 1, 3}},
        {"primary off origin at scale 1.5",
         {{{{0, 0, 1500, 900}, 1, false}, {{1500, 300, 3000, 1500}, std::nullopt, true}}, 1.5},
         {{0, 0, 2000, 1000}, {-1000, 600, 1000, 600}},
         {std::nullopt, 1}},
        {"without a primary the first counts as primary",
         {{{{1280, 0, 1280, 720}, 5, false}, {{0, 0, 1280, 720}, 4, false}}, 1.0},
         {{0, 0, 1280, 720}, {-1280, 0, 1280, 720}},
         {5, 4}},
        {"an unusable scale counts as 1", {{{{0, 0, 800, 600}, 1, true}}, 0.0}, {{0, 0, 800, 600}}, {1}},
        {"no monitors", {{}, 2.0}, {}, {}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Screen> screens = screensOf(c.layout);
        ASSERT_EQ(screens.size(), c.expectedFrames.size());
        for (size_t i = 0; i < screens.size(); ++i) {
            EXPECT_EQ(screens[i].frame, c.expectedFrames[i]) << i;
            EXPECT_EQ(screens[i].displayID, c.expectedIDs[i]) << i;
        }
        // primaryScreenMaxY is the first screen's maxY, and 0 when there are no screens.
        EXPECT_EQ(primaryScreenMaxY(screens), screens.empty() ? 0.0 : c.expectedFrames[0].maxY());
    }
}

TEST(ScreenSpacesTest, ScreensKeepTheirPixelsAndScale) {
    const DesktopLayout layout{{{{0, 0, 1000, 800}, 1, false}, {{1000, 0, 3000, 1800}, 2, true}}, 2.0};
    const std::vector<Screen> screens = screensOf(layout);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].pixelBounds, (Rect{1000, 0, 3000, 1800}));
    EXPECT_EQ(screens[1].pixelBounds, (Rect{0, 0, 1000, 800}));
    // pixelBounds stay in root pixels while frames divide by the scale: the left monitor lands at
    // ((0 - 1000) / 2, (1800 - 800) / 2) = (-500, 500).
    EXPECT_EQ(screens[1].frame, (Rect{-500, 500, 500, 400}));
    EXPECT_EQ(screens[0].backingScaleFactor, 2.0);
}

TEST(ScreenSpacesTest, WindowFramesComeFromTheWindowListFlippedAgainstThePrimary) {
    testing::SimulatedDesktop desktop;
    desktop.desktop = {{{{0, 0, 1440, 900}, 1, true}}, 1.0};
    // Windows 11 and 12 are one pixel, so one point, wide or high at scale 1 and yield no frame,
    // as does the unknown window 99.
    desktop.windowAreas = {{10, {100, 50, 800, 600}}, {11, {100, 50, 1, 600}}, {12, {100, 50, 600, 1}}};
    // y = 900 - 50 - 600 = 250: the window's bottom edge measured up from the primary's bottom.
    EXPECT_EQ(windowFrame(desktop, 10), (Rect{100, 250, 800, 600}));
    EXPECT_EQ(windowFrame(desktop, 11), std::nullopt);
    EXPECT_EQ(windowFrame(desktop, 12), std::nullopt);
    EXPECT_EQ(windowFrame(desktop, 99), std::nullopt);

    // Primary at root (1000, 400) at scale 2, a monitor above it: the window's top-left pixel (1200, 500)
    // is 100 x 50 points from the primary's top-left corner.
    desktop.desktop = {{{{0, 0, 1000, 400}, 1, false}, {{1000, 400, 2000, 1200}, 2, true}}, 2.0};
    desktop.windowAreas = {{10, {1200, 500, 400, 300}}, {11, {1200, 500, 2, 300}}};
    // windowListRect subtracts the primary's top-left pixel and divides by the scale: ((1200 -
    // 1000) / 2, (500 - 400) / 2).
    EXPECT_EQ(windowListRect({1200, 500, 400, 300}, desktop.desktop), (Rect{100, 50, 200, 150}));
    // The primary is 1200 / 2 = 600 points high, so the flip gives y = 600 - 50 - 150 = 400.
    EXPECT_EQ(windowFrame(desktop, 10), (Rect{100, 400, 200, 150}));
    EXPECT_EQ(windowFrame(desktop, 11), std::nullopt) << "2 pixels are 1 point";
}

TEST(ScreenSpacesTest, PointerPixelsBecomeGlobalPointsAsScreenFramesDo) {
    const DesktopLayout single{{{{0, 0, 1280, 720}, 1, false}}, 1.0};
    EXPECT_EQ(globalPointFromRootPixels({0, 0}, single), (Point{0, 720})) << "the top-left pixel";
    EXPECT_EQ(globalPointFromRootPixels({420, 280}, single), (Point{420, 440}));
    // The primary at root (1000, 400) at scale 2 is 1000 x 600 points; a pixel on the monitor to its
    // left, above its top edge, lies left of 0 and above 600.
    const DesktopLayout twoMonitors{{{{0, 0, 1000, 400}, 1, false}, {{1000, 400, 2000, 1200}, 2, true}}, 2.0};
    // x = (1200 - 1000) / 2 = 100 and y = 600 - (500 - 400) / 2 = 550; a point has no height, so
    // unlike a frame nothing more is subtracted.
    EXPECT_EQ(globalPointFromRootPixels({1200, 500}, twoMonitors), (Point{100, 550}));
    EXPECT_EQ(globalPointFromRootPixels({500, 200}, twoMonitors), (Point{-250, 700}));
    EXPECT_EQ(globalPointFromRootPixels({3000, 1600}, twoMonitors), (Point{1000, 0})) << "its bottom-right";
    // And back, as the pointer is moved to a global point.
    for (const Point pixels : {Point{1200, 500}, Point{500, 200}, Point{3000, 1600}})
        EXPECT_EQ(rootPixelsFromGlobalPoint(globalPointFromRootPixels(pixels, twoMonitors), twoMonitors), pixels);
    EXPECT_EQ(rootPixelsFromGlobalPoint({420, 440}, single), (Point{420, 280}));
}

// A place as the user sees it is from the X screen's top left: every screen's frame is told there as its pixels over
// the scale, whichever monitor is primary, and the way back gives the frame again.
TEST(ScreenSpacesTest, FromTheScreensTopLeftAScreenIsWhereItsPixelsAre) {
    const std::vector<DesktopLayout> layouts{
        {{{{0, 0, 1920, 1080}, 1, true}, {{1920, 0, 1920, 1080}, 2, false}}, 1.0},
        {{{{0, 0, 1920, 1080}, 1, false}, {{1920, 0, 1920, 1080}, 2, true}}, 1.0},
        {{{{0, 0, 1000, 400}, 1, false}, {{1000, 400, 2000, 1200}, 2, true}}, 2.0},
        {{{{0, 0, 1500, 900}, 1, false}, {{1500, 300, 3000, 1500}, 2, true}}, 1.5},
    };
    for (const DesktopLayout& layout : layouts) {
        const std::vector<Screen> screens = screensOf(layout);
        for (const Screen& screen : screens) {
            const double scale = screen.backingScaleFactor;
            // In the scale 1.5 layout the primary's frame (0, 0, 2000, 1000) is told as (1000,
            // 200), its pixels (1500, 300) over the scale, because the origin is the root's
            // top-left, not the primary's.
            const Rect told = screenPointsFromGlobal(screen.frame, screens);
            EXPECT_NEAR(told.x, screen.pixelBounds.x / scale, 1e-9);
            EXPECT_NEAR(told.y, screen.pixelBounds.y / scale, 1e-9);
            EXPECT_NEAR(told.width, screen.pixelBounds.width / scale, 1e-9);
            EXPECT_NEAR(told.height, screen.pixelBounds.height / scale, 1e-9);
            const Rect back = globalFromScreenPoints(told, screens);
            EXPECT_NEAR(back.x, screen.frame.x, 1e-9);
            EXPECT_NEAR(back.y, screen.frame.y, 1e-9);
        }
    }
    // With no screens the primary's maxY counts as 0, so y becomes 0 - 20 - 40 = -60.
    EXPECT_EQ(screenPointsFromGlobal({10, 20, 30, 40}, {}), (Rect{10, -60, 30, 40})) << "without screens: 0 is 0";
}

TEST(ScreenSpacesTest, ScreenForDisplayIDFindsTheFirstMatch) {
    testing::SimulatedDesktop desktop;
    // The primary has no display ID; 42 belongs to the second monitor, whose frame sits right of
    // the 800-point-wide primary.
    desktop.desktop = {{{{0, 0, 800, 600}, std::nullopt, true}, {{800, 0, 800, 600}, 42, false}}, 1.0};
    ASSERT_TRUE(screenForDisplayID(desktop, 42));
    EXPECT_EQ(screenForDisplayID(desktop, 42)->frame, (Rect{800, 0, 800, 600}));
    EXPECT_EQ(screenForDisplayID(desktop, 0), std::nullopt) << "a monitor without outputs has no ID";
    EXPECT_EQ(screenForDisplayID(desktop, 7), std::nullopt);
}

}  // namespace
}  // namespace tavix
