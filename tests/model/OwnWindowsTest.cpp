#include "model/geometry/OwnWindows.h"

#include "model/support/SimulatedDesktop.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace tavix {
namespace {

TEST(OwnWindowsTest, OurWindowsAreThoseOfThisProcess) {
    testing::SimulatedDesktop desktop;
    const int32_t self = int32_t(getpid());
    desktop.windowList = std::vector<DesktopWindow>{
        {.id = 10, .title = "Tavix", .appName = "Tavix", .pid = self},
        {.id = 11, .title = "Terminal", .appName = "XTerm", .pid = self + 1},
        {.id = 12, .title = "no process named"},
        {.id = 13, .title = "录制面板", .appName = "Tavix", .pid = self},
    };
    const ProcessWindows own(desktop);
    EXPECT_EQ(own.windowIDs(), (std::vector<uint32_t>{10, 13}));

    desktop.windowList.reset();
    EXPECT_EQ(own.windowIDs(), std::vector<uint32_t>{}) << "a window list that cannot be read names none";
}

}  // namespace
}  // namespace tavix
