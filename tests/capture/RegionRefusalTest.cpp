#include "capture/RegionRefusal.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

TEST(RegionRefusalTest, ARegionWithoutAnAreaIsNamed) {
    EXPECT_EQ(regionWithoutArea({10, 10, 0.5, 1}), std::nullopt);
    EXPECT_EQ(regionWithoutArea({10, 10, 0, 50}), "区域没有面积：宽和高都要大于 0（现在是 0×50），没有录制");
    EXPECT_EQ(regionWithoutArea({10, 10, 50, -1}), "区域没有面积：宽和高都要大于 0（现在是 50×-1），没有录制");
}

// The primary 1280 x 720 at the origin and a 1920 x 1080 monitor right of it, their tops in line, in global points
// (the taller one reaches 360 points below the primary's bottom).
const std::vector<Screen> kTwoScreens{Screen{{0, 0, 1280, 720}, {0, 0, 1280, 720}, 7u, 1.0},
                                      Screen{{1280, -360, 1920, 1080}, {1280, 0, 1920, 1080}, 8u, 1.0}};

struct RefusalCase {
    const char* name;
    CaptureScope scope;
    std::optional<std::string> refusal;
};

// Regions as they come from the region selector (or are kept from it over a monitor change): a refusal says the
// region and the display as they stand on the screen, from the primary screen's top left, y down.
TEST(RegionRefusalTest, ARegionPickedOnTheScreenIsRefusedInTheScreensCoordinates) {
    const RefusalCase cases[] = {
        {"inside", CaptureScope::region(7, {100, 100, 200, 200}), std::nullopt},
        {"partly on it", CaptureScope::region(7, {1200, 600, 200, 200}), std::nullopt},
        {"all over it", CaptureScope::region(7, {0, 0, 1e9, 1e9}), std::nullopt},
        {"beyond its corner", CaptureScope::region(7, {2000, 2000, 100, 100}),
         "区域不在屏幕上：区域 2000,-1380 100×100 和显示器 0,0 1280×720 没有重叠，没有录制"},
        {"left of it", CaptureScope::region(7, {-500, 100, 200, 200}),
         "区域不在屏幕上：区域 -500,420 200×200 和显示器 0,0 1280×720 没有重叠，没有录制"},
        {"touching its edge only", CaptureScope::region(7, {1280, 0, 100, 100}),
         "区域不在屏幕上：区域 1280,620 100×100 和显示器 0,0 1280×720 没有重叠，没有录制"},
        {"far away", CaptureScope::region(7, {1e308, 0, 100, 100}),
         "区域不在屏幕上：区域 1e+308,620 100×100 和显示器 0,0 1280×720 没有重叠，没有录制"},
        {"far below", CaptureScope::region(7, {0, -1e308, 100, 100}),
         "区域不在屏幕上：区域 0,1e+308 100×100 和显示器 0,0 1280×720 没有重叠，没有录制"},
        {"on the other monitor, not its own", CaptureScope::region(7, {1500, 100, 200, 200}),
         "区域不在屏幕上：区域 1500,420 200×200 和显示器 0,0 1280×720 没有重叠，没有录制"},
        {"on its own second monitor", CaptureScope::region(8, {1500, 100, 200, 200}), std::nullopt},
        // Never recorded on another monitor, also where it lies on one.
        {"its monitor gone, over the first", CaptureScope::region(99, {100, 100, 200, 200}),
         "区域所在的显示器已断开连接：区域 100,420 200×200，没有录制"},
        // Dragged at (2200, 200) on a monitor that went, 600 x 400: said as it was dragged.
        {"dragged on a monitor that went", CaptureScope::region(99, {2200, 120, 600, 400}),
         "区域所在的显示器已断开连接：区域 2200,200 600×400，没有录制"},
        {"on its monitor's far side, off it", CaptureScope::region(8, {3300, -200, 100, 100}),
         "区域不在屏幕上：区域 3300,820 100×100 和显示器 1280,0 1920×1080 没有重叠，没有录制"},
        {"fractional, the flip leaves no tail of digits", CaptureScope::region(7, {1280.25, 0.1, 100.3, 100.7}),
         "区域不在屏幕上：区域 1280.25,619.2 100.3×100.7 和显示器 0,0 1280×720 没有重叠，没有录制"},
        {"no area", CaptureScope::region(7, {100, 100, 0, 0}),
         "区域没有面积：宽和高都要大于 0（现在是 0×0），没有录制"},
        {"a display", CaptureScope::display(99), std::nullopt},
        {"a window", CaptureScope::window(5), std::nullopt},
    };
    for (const RefusalCase& c : cases)
        EXPECT_EQ(unrecordableRegion(c.scope, kTwoScreens, RegionPickedIn::screen), c.refusal) << c.name;
    // Without screens there is no display to record at all: a failure of its own, unless there is no area.
    EXPECT_EQ(unrecordableRegion(CaptureScope::region(7, {2000, 2000, 100, 100}), {}, RegionPickedIn::screen),
              std::nullopt);
    EXPECT_TRUE(unrecordableRegion(CaptureScope::region(7, {0, 0, 0, 10}), {}, RegionPickedIn::screen));
}

// A region typed on the command line is said back as it was typed: global points from the bottom left.
TEST(RegionRefusalTest, ARegionTypedInGlobalPointsIsRefusedAsTyped) {
    const RefusalCase cases[] = {
        {"beyond its corner", CaptureScope::region(7, {2000, 2000, 100, 100}),
         "区域不在屏幕上：区域 2000,2000 100×100 和显示器 0,0 1280×720 没有重叠，没有录制"},
        {"on its monitor's far side, off it", CaptureScope::region(8, {3300, -200, 100, 100}),
         "区域不在屏幕上：区域 3300,-200 100×100 和显示器 1280,-360 1920×1080 没有重叠，没有录制"},
        {"fractional", CaptureScope::region(7, {1280.25, 0.1, 100.3, 100.7}),
         "区域不在屏幕上：区域 1280.25,0.1 100.3×100.7 和显示器 0,0 1280×720 没有重叠，没有录制"},
        {"inside", CaptureScope::region(7, {100.5, 100.25, 200.75, 200.5}), std::nullopt},
    };
    for (const RefusalCase& c : cases)
        EXPECT_EQ(unrecordableRegion(c.scope, kTwoScreens, RegionPickedIn::globalPoints), c.refusal) << c.name;
}

// Told from the X screen's top left, as the user sees the screen, whichever monitor is primary: with RIGHT primary,
// global screen space starts at RIGHT's top left, 1920 pixels into the screen.
TEST(RegionRefusalTest, AMonitorIsToldWhereItIsOnTheScreenWhicheverIsPrimary) {
    const std::vector<Screen> rightPrimary{Screen{{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}, 8u, 1.0},
                                           Screen{{-1920, 0, 1920, 1080}, {0, 0, 1920, 1080}, 7u, 1.0}};
    const RefusalCase cases[] = {
        {"off RIGHT, beyond its right edge", CaptureScope::region(8, {1930, 480, 600, 400}),
         "区域不在屏幕上：区域 3850,200 600×400 和显示器 1920,0 1920×1080 没有重叠，没有录制"},
        {"off LEFT, on RIGHT", CaptureScope::region(7, {280, 480, 600, 400}),
         "区域不在屏幕上：区域 2200,200 600×400 和显示器 0,0 1920×1080 没有重叠，没有录制"},
        {"on RIGHT", CaptureScope::region(8, {280, 480, 600, 400}), std::nullopt},
        {"its monitor gone", CaptureScope::region(99, {280, 480, 600, 400}),
         "区域所在的显示器已断开连接：区域 2200,200 600×400，没有录制"},
    };
    for (const RefusalCase& c : cases)
        EXPECT_EQ(unrecordableRegion(c.scope, rightPrimary, RegionPickedIn::screen), c.refusal) << c.name;
}

// A region with less than a whole pixel of the screen either way grabs nothing: it is off the screen, on every edge
// and at every scale, and the refusal says how little of it is there. One that holds a pixel or more, but less than
// the picture the encoder takes (16 pixels a side, after the picture's sides are made even), is too small, and the
// refusal says the pixels it holds.
TEST(RegionRefusalTest, LessThanAPixelIsOffTheScreenAndLessThanAPictureIsTooSmall) {
    const RefusalCase cases[] = {
        {"right edge", CaptureScope::region(7, {1279.7, 0, 100, 100}),
         "区域不在屏幕上：区域 1279.7,0 100×100 和显示器 0,0 1280×720 只重叠了 0.3×100 像素，没有录制"},
        {"left edge", CaptureScope::region(7, {-99.7, 0, 100, 100}),
         "区域不在屏幕上：区域 -99.7,0 100×100 和显示器 0,0 1280×720 只重叠了 0.3×100 像素，没有录制"},
        {"top edge", CaptureScope::region(7, {0, 719.7, 100, 100}),
         "区域不在屏幕上：区域 0,719.7 100×100 和显示器 0,0 1280×720 只重叠了 100×0.3 像素，没有录制"},
        {"bottom edge", CaptureScope::region(7, {0, -99.7, 100, 100}),
         "区域不在屏幕上：区域 0,-99.7 100×100 和显示器 0,0 1280×720 只重叠了 100×0.3 像素，没有录制"},
        {"a corner", CaptureScope::region(7, {1279.9, 719.9, 100, 100}),
         "区域不在屏幕上：区域 1279.9,719.9 100×100 和显示器 0,0 1280×720 只重叠了 0.1×0.1 像素，没有录制"},
        {"a sliver of a region", CaptureScope::region(7, {100, 100, 0.4, 100}),
         "区域不在屏幕上：区域 100,100 0.4×100 和显示器 0,0 1280×720 只重叠了 0.4×100 像素，没有录制"},
        {"one pixel", CaptureScope::region(7, {1279, 0, 100, 100}),
         "区域太小：区域 1279,0 100×100 在显示器 0,0 1280×720 上的画面 1×100 太小，录制至少要 16×16 像素，没有录制"},
        {"one pixel, beyond the left edge", CaptureScope::region(7, {-599, 100, 600, 400}),
         "区域太小：区域 -599,100 600×400 在显示器 0,0 1280×720 上的画面 1×400 太小，录制至少要 16×16 像素，没有录制"},
        {"one pixel wide, on the screen", CaptureScope::region(7, {100, 100, 1, 400}),
         "区域太小：区域 100,100 1×400 在显示器 0,0 1280×720 上的画面 1×400 太小，录制至少要 16×16 像素，没有录制"},
        {"two pixels", CaptureScope::region(7, {1278, 0, 100, 100}),
         "区域太小：区域 1278,0 100×100 在显示器 0,0 1280×720 上的画面 2×100 太小，录制至少要 16×16 像素，没有录制"},
        {"a pixel and a half, rounded to two", CaptureScope::region(7, {1278.5, 0, 100, 100}),
         "区域太小：区域 1278.5,0 100×100 在显示器 0,0 1280×720 上的画面 2×100 太小，录制至少要 16×16 像素，没有录制"},
        {"15 by 40", CaptureScope::region(7, {100, 100, 15, 40}),
         "区域太小：区域 100,100 15×40 在显示器 0,0 1280×720 上的画面 15×40 太小，录制至少要 16×16 像素，没有录制"},
        {"40 by 15.4, cut at the screen's corner", CaptureScope::region(7, {1240, 704.6, 100, 100}),
         "区域太小：区域 1240,704.6 100×100 在显示器 0,0 1280×720 上的画面 40×15 太小，录制至少要 16×16 "
         "像素，没有录制"},
        {"16 by 16", CaptureScope::region(7, {100, 100, 16, 16}), std::nullopt},
        {"15.5 by 17, rounded to 16 by 16", CaptureScope::region(7, {100, 100, 15.5, 17}), std::nullopt},
    };
    for (const RefusalCase& c : cases)
        EXPECT_EQ(unrecordableRegion(c.scope, kTwoScreens, RegionPickedIn::globalPoints), c.refusal) << c.name;

    // At two pixels a point, 0.3 points are 0.6 pixels; 0.75 points are 1.5, rounded to two.
    const std::vector<Screen> sharp{Screen{{0, 0, 640, 360}, {0, 0, 1280, 720}, 7u, 2.0}};
    EXPECT_EQ(unrecordableRegion(CaptureScope::region(7, {639.7, 0, 100, 100}), sharp, RegionPickedIn::screen),
              "区域不在屏幕上：区域 639.7,260 100×100 和显示器 0,0 640×360 只重叠了 0.6×200 像素，没有录制");
    EXPECT_EQ(
        unrecordableRegion(CaptureScope::region(7, {639.25, 0, 100, 100}), sharp, RegionPickedIn::screen),
        "区域太小：区域 639.25,260 100×100 在显示器 0,0 640×360 上的画面 2×200 太小，录制至少要 16×16 像素，没有录制");
    EXPECT_EQ(unrecordableRegion(CaptureScope::region(7, {632, 0, 100, 100}), sharp, RegionPickedIn::screen),
              std::nullopt)
        << "8 points are 16 pixels";
    // At one and a half, a monitor right of a 1280-pixel primary starts at 853.33… points: the values are told
    // to hundredths.
    const std::vector<Screen> oneAndAHalf{
        Screen{{0, 0, 1280 / 1.5, 720 / 1.5}, {0, 0, 1280, 720}, 7u, 1.5},
        Screen{{1280 / 1.5, 0, 1280 / 1.5, 720 / 1.5}, {1280, 0, 1280, 720}, 8u, 1.5}};
    EXPECT_EQ(unrecordableRegion(CaptureScope::region(7, {1280 / 1.5 + 100, 20, 200, 100}), oneAndAHalf,
                                 RegionPickedIn::screen),
              "区域不在屏幕上：区域 953.33,360 200×100 和显示器 0,0 853.33×480 没有重叠，没有录制");
    EXPECT_EQ(unrecordableRegion(CaptureScope::region(7, {1280 / 1.5 - 0.5, 20, 200, 100}), oneAndAHalf,
                                 RegionPickedIn::screen),
              "区域不在屏幕上：区域 852.83,360 200×100 和显示器 0,0 853.33×480 只重叠了 0.75×150 像素，没有录制");
}

}  // namespace
}  // namespace tavix
