#include "model/geometry/OwnWindows.h"

#include "model/support/SimulatedDesktop.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace tavix {
namespace {

TEST(OwnWindowsTest, OurWindowsAreThoseOfThisProcess) {
    testing::SimulatedDesktop desktop;
    const int32_t self = int32_t(getpid());
    const auto window = [](uint32_t id, std::optional<int32_t> pid) {
        DesktopWindow window;
        window.id = id;
        window.pid = pid;
        return window;
    };
    desktop.windowList =
        std::vector<DesktopWindow>{window(10, self), window(11, self + 1), window(12, std::nullopt), window(13, self)};
    const ProcessWindows own(desktop);
    EXPECT_EQ(own.windowIDs(), (std::vector<uint32_t>{10, 13}));

    desktop.windowList.reset();
    EXPECT_EQ(own.windowIDs(), std::vector<uint32_t>{}) << "a window list that cannot be read names none";
}

}  // namespace
}  // namespace tavix
