// The main screen: the monitor holding the larger part of Tavix's key window, else the primary.
#include "model/geometry/MainScreen.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

// The primary (listed first) on the right, a second monitor on its left, in root pixels.
const std::vector<Screen> kScreens{Screen{{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}, 1u, 1.0},
                                   Screen{{-1920, 0, 1920, 1080}, {0, 0, 1920, 1080}, 2u, 1.0}};

TEST(MainScreenTest, TheMonitorWithTheLargerPartOfTheKeyWindowElseThePrimary) {
    struct MainCase {
        const char* name;
        std::optional<Rect> window;
        uint32_t expected;
    };
    const MainCase cases[] = {
        {"no key window", std::nullopt, 1},
        {"wholly on the second", Rect{100, 100, 1060, 720}, 2},
        {"mostly on the second", Rect{1000, 100, 1060, 720}, 2},
        {"mostly on the primary", Rect{1800, 100, 1060, 720}, 1},
        {"halves: the earlier in the list", Rect{1390, 100, 1060, 720}, 1},
        {"off every monitor", Rect{5000, 5000, 100, 100}, 1},
        {"empty", Rect{100, 100, 0, 0}, 1},
    };
    for (const MainCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Screen> main = mainScreen(kScreens, c.window);
        ASSERT_TRUE(main);
        EXPECT_EQ(main->displayID, c.expected);
    }
    EXPECT_EQ(mainScreen({}, Rect{0, 0, 10, 10}), std::nullopt);
}

}  // namespace
}  // namespace tavix
