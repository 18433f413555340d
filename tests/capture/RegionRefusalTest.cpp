#include "capture/RegionRefusal.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

TEST(RegionRefusalTest, ARegionWithoutAnAreaIsNamed) {
    EXPECT_EQ(regionWithoutArea({10, 10, 0.5, 1}), std::nullopt);
    EXPECT_EQ(regionWithoutArea({10, 10, 0, 50}), "区域没有面积：宽和高都要大于 0（现在是 0×50），没有录制");
    EXPECT_EQ(regionWithoutArea({10, 10, 50, -1}), "区域没有面积：宽和高都要大于 0（现在是 50×-1），没有录制");
}

// The primary 1280 x 720 at the origin and a 1920 x 1080 monitor right of it, in global points.
const std::vector<Screen> kTwoScreens{Screen{{0, 0, 1280, 720}, {0, 0, 1280, 720}, 7u, 1.0},
                                      Screen{{1280, 0, 1920, 1080}, {1280, 0, 1920, 1080}, 8u, 1.0}};

TEST(RegionRefusalTest, ARegionWithNoPartOnItsDisplayIsRefusedAndOneWithAPartIsNot) {
    struct RefusalCase {
        const char* name;
        CaptureScope scope;
        std::optional<std::string> refusal;
    };
    const RefusalCase cases[] = {
        {"inside", CaptureScope::region(7, {100, 100, 200, 200}), std::nullopt},
        {"partly on it", CaptureScope::region(7, {1200, 600, 200, 200}), std::nullopt},
        {"all over it", CaptureScope::region(7, {0, 0, 1e9, 1e9}), std::nullopt},
        {"beyond its corner", CaptureScope::region(7, {2000, 2000, 100, 100}),
         "区域不在屏幕上：区域 2000,2000 100×100 和显示器 0,0 1280×720 没有重叠，没有录制"},
        {"left of it", CaptureScope::region(7, {-500, 100, 200, 200}),
         "区域不在屏幕上：区域 -500,100 200×200 和显示器 0,0 1280×720 没有重叠，没有录制"},
        {"touching its edge only", CaptureScope::region(7, {1280, 0, 100, 100}),
         "区域不在屏幕上：区域 1280,0 100×100 和显示器 0,0 1280×720 没有重叠，没有录制"},
        {"far away", CaptureScope::region(7, {1e308, 0, 100, 100}),
         "区域不在屏幕上：区域 1e+308,0 100×100 和显示器 0,0 1280×720 没有重叠，没有录制"},
        {"on the other monitor, not its own", CaptureScope::region(7, {1500, 100, 200, 200}),
         "区域不在屏幕上：区域 1500,100 200×200 和显示器 0,0 1280×720 没有重叠，没有录制"},
        {"on its own second monitor", CaptureScope::region(8, {1500, 100, 200, 200}), std::nullopt},
        {"its monitor gone, on the first", CaptureScope::region(99, {100, 100, 200, 200}), std::nullopt},
        {"its monitor gone, off the first", CaptureScope::region(99, {1500, 100, 200, 200}),
         "区域不在屏幕上：区域 1500,100 200×200 和显示器 0,0 1280×720 没有重叠，没有录制"},
        {"no area", CaptureScope::region(7, {100, 100, 0, 0}),
         "区域没有面积：宽和高都要大于 0（现在是 0×0），没有录制"},
        {"a display", CaptureScope::display(99), std::nullopt},
        {"a window", CaptureScope::window(5), std::nullopt},
    };
    for (const RefusalCase& c : cases) EXPECT_EQ(unrecordableRegion(c.scope, kTwoScreens), c.refusal) << c.name;
    // Without screens there is no display to record at all: a failure of its own, unless there is no area.
    EXPECT_EQ(unrecordableRegion(CaptureScope::region(7, {2000, 2000, 100, 100}), {}), std::nullopt);
    EXPECT_TRUE(unrecordableRegion(CaptureScope::region(7, {0, 0, 0, 10}), {}));
}

}  // namespace
}  // namespace tavix
