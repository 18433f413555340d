#include "capture/CaptureGeometry.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

struct EvenCase {
    double points;
    double scale;
    int64_t pixels;
};

TEST(CaptureGeometryTest, PixelSizesAreRoundedHalfAwayThenMadeEven) {
    for (const auto [points, scale, pixels] : std::array<EvenCase, 7>{{{1512, 2.0, 3024},
                                                                       {982, 2.0, 1964},
                                                                       {1366.75, 1.0, 1366},
                                                                       {801, 1.0, 800},
                                                                       {641.4, 1.0, 640},
                                                                       {361, 1.0, 360},
                                                                       {400.25, 1.5, 600}}})
        EXPECT_EQ(evenPixels(points, scale), pixels) << points << " x " << scale;
}

TEST(CaptureGeometryTest, TheBitRateIsTheTruncatedBitsPerPixelOfEveryFrame) {
    EXPECT_EQ(captureBitRate(0.05, 3024, 1964, 60), 17'817'408);
    EXPECT_EQ(captureBitRate(0.05, 1920, 1080, 60), 6'220'800);
    EXPECT_EQ(captureBitRate(0.05, 640, 360, 60), 691'200);
    EXPECT_EQ(captureBitRate(0.07, 3, 3, 1), 0) << "truncated, not rounded";
}

// Two monitors side by side at scale 1.5: the primary 1920 x 1080 pixels, a second one of 1280 x 720
// pixels to its right, top-aligned.
std::vector<Screen> twoScreens() {
    return {Screen{{0, 0, 1280, 720}, {0, 0, 1920, 1080}, 11u, 1.5},
            Screen{{1280, 240, 853.3333333333334, 480}, {1920, 0, 1280, 720}, 22u, 1.5}};
}

TEST(CaptureGeometryTest, ADisplayIsFoundByItsIdElseTheFirstIsTaken) {
    const auto second = captureAreaFor(CaptureScope::display(22), twoScreens());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->screen.displayID, 22u);
    EXPECT_EQ(second->pixelWidth, 1280);
    EXPECT_EQ(second->pixelHeight, 720);
    EXPECT_EQ(second->grabPixels, (Rect{1920, 0, 1280, 720}));
    EXPECT_EQ(second->contentRect, (Rect{0, 0, 853.3333333333334, 480}));

    const auto unplugged = captureAreaFor(CaptureScope::display(99), twoScreens());
    ASSERT_TRUE(unplugged);
    EXPECT_EQ(unplugged->screen.displayID, 11u);
    EXPECT_EQ(unplugged->grabPixels, (Rect{0, 0, 1920, 1080}));

    EXPECT_FALSE(captureAreaFor(CaptureScope::display(11), {}));
}

TEST(CaptureGeometryTest, ARegionIsGrabbedFromItsPlaceOnItsDisplay) {
    const std::vector<Screen> one{Screen{{0, 0, 800, 450}, {0, 0, 800, 450}, 7u, 1.0}};
    // 641.4 x 361 points whose bottom-left corner is 40 points above the bottom: 49 pixels from the top.
    const auto area = captureAreaFor(CaptureScope::region(7, {50, 40, 641.4, 361}), one);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->pixelWidth, 640);
    EXPECT_EQ(area->pixelHeight, 360);
    EXPECT_EQ(area->grabPixels, (Rect{50, 49, 640, 360}));
    EXPECT_EQ(area->contentRect, (Rect{0, 0, 641.4, 361}));

    // On the second display, at scale 1.5: 100 points right of its left edge, 80 below its top.
    const auto onSecond =
        captureAreaFor(CaptureScope::region(22, {1380, 240 + 480 - 80 - 200, 300, 200}), twoScreens());
    ASSERT_TRUE(onSecond);
    EXPECT_EQ(onSecond->grabPixels, (Rect{1920 + 150, 120, 450, 300}));
}

TEST(CaptureGeometryTest, ARegionKeepsToItsDisplay) {
    const std::vector<Screen> one{Screen{{0, 0, 800, 450}, {0, 0, 800, 450}, 7u, 1.0}};
    // Hanging over the right edge: only the part on the display.
    const auto over = captureAreaFor(CaptureScope::region(7, {700, 0, 300, 100}), one);
    ASSERT_TRUE(over);
    EXPECT_EQ(over->grabPixels, (Rect{700, 350, 100, 100}));
    // Rounded up past the edge (0.5 + 799.5 points round to 1 + 800 pixels): moved back inside.
    const auto rounded = captureAreaFor(CaptureScope::region(7, {0.5, 0, 799.5, 450}), one);
    ASSERT_TRUE(rounded);
    EXPECT_EQ(rounded->grabPixels, (Rect{0, 0, 800, 450}));
    // Off the display altogether, or only touching its edge: nothing to grab, never the whole display.
    for (const Rect& away : {Rect{900, 0, 100, 100}, Rect{800, 0, 100, 100}, Rect{-100, 0, 100, 100}})
        EXPECT_FALSE(captureAreaFor(CaptureScope::region(7, away), one)) << away.x;
    // On a display that is gone: nothing, also where it lies on another one (a region is never recorded elsewhere).
    EXPECT_FALSE(captureAreaFor(CaptureScope::region(99, {700, 0, 300, 100}), one));
    EXPECT_FALSE(captureAreaFor(CaptureScope::region(99, {900, 0, 100, 100}), one));
}

// What a region scope records, as one rectangle for the picture and the pointer: the grabbed pixels of its
// display in global points, which captureAreaFor grabs again exactly.
TEST(CaptureGeometryTest, TheRecordedScopeOfARegionIsTheAreaGrabbedOfIt) {
    struct RecordedCase {
        const char* name;
        CaptureScope scope;
        std::vector<Screen> screens;
        CaptureScope recorded;
    };
    const std::vector<Screen> one{Screen{{0, 0, 1280, 720}, {0, 0, 1280, 720}, 7u, 1.0}};
    // The primary 1920 x 1080 at the root origin and, right of it, a monitor with no output, at scale 1.
    const std::vector<Screen> sideBySide{Screen{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 60u, 1.0},
                                         Screen{{1920, 0, 1920, 1080}, {1920, 0, 1920, 1080}, 0x80000168u, 1.0}};
    const RecordedCase cases[] = {
        {"far beyond the screen: the screen", CaptureScope::region(7, {0, 0, 1e9, 1e9}), one,
         CaptureScope::region(7, {0, 0, 1280, 720})},
        // Dragged from (1500, 200) to (2500, 700) of the root: 420 x 500 of it on the left monitor.
        {"across two monitors: the part on its own", CaptureScope::region(60, {1500, 380, 1000, 500}), sideBySide,
         CaptureScope::region(60, {1500, 380, 420, 500})},
        {"on the monitor without an output", CaptureScope::region(0x80000168u, {1920, 380, 580, 500}), sideBySide,
         CaptureScope::region(0x80000168u, {1920, 380, 580, 500})},
        {"an odd size: the even pixels grabbed", CaptureScope::region(7, {100, 200, 17, 17}), one,
         CaptureScope::region(7, {100, 201, 16, 16})},
        {"missing its display: as it is, for the start to refuse", CaptureScope::region(7, {2000, 0, 100, 100}), one,
         CaptureScope::region(7, {2000, 0, 100, 100})},
        {"its display gone: as it is, for the start to refuse", CaptureScope::region(99, {10, 10, 100, 100}), one,
         CaptureScope::region(99, {10, 10, 100, 100})},
        {"a display stays", CaptureScope::display(7), one, CaptureScope::display(7)},
        {"a window stays", CaptureScope::window(5), one, CaptureScope::window(5)},
        {"without screens", CaptureScope::region(7, {0, 0, 1e9, 1e9}), {}, CaptureScope::region(7, {0, 0, 1e9, 1e9})},
    };
    for (const RecordedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recordedScope(c.scope, c.screens), c.recorded);
    }
    // Whatever the scale, the recorded rectangle is grabbed as the same pixels again.
    for (const auto& [scope, screens] : std::vector<std::pair<CaptureScope, std::vector<Screen>>>{
             {CaptureScope::region(22, {1300.3, 250.7, 401.1, 333.3}), twoScreens()},
             {CaptureScope::region(11, {1200, -50, 300, 300}), twoScreens()},
             {CaptureScope::region(7, {0.5, 0, 799.5, 450}), one}}) {
        const auto first = captureAreaFor(scope, screens);
        const CaptureScope recorded = recordedScope(scope, screens);
        const auto again = captureAreaFor(recorded, screens);
        ASSERT_TRUE(first && again);
        EXPECT_EQ(again->grabPixels, first->grabPixels);
        EXPECT_EQ(again->pixelWidth, first->pixelWidth);
        const auto& rect = std::get<CaptureScope::Region>(recorded.value).rect;
        EXPECT_NEAR(rect.width * first->screen.backingScaleFactor, double(first->pixelWidth), 1e-9);
        EXPECT_EQ(recordedScope(recorded, screens), recorded) << "recording it again changes nothing";
    }
}

TEST(CaptureGeometryTest, AWindowScopeHasNoDisplayArea) {
    EXPECT_FALSE(captureAreaFor(CaptureScope::window(5), twoScreens()));
}

}  // namespace
}  // namespace tavix
