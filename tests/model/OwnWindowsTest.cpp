/*
 * Checks that ProcessWindows lists as its own the desktop windows whose pid is this process, plus
 * any ids registered by hand. SimulatedDesktop stands in for the window list. Resetting that list
 * after construction changes later answers, so each windowIDs call reads the desktop as it is at
 * that moment. Registrations are kept independently of the list.
 */
#include "model/geometry/OwnWindows.h"

#include "model/support/SimulatedDesktop.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace tavix {
namespace {

TEST(OwnWindowsTest, OurWindowsAreThoseOfThisProcess) {
    testing::SimulatedDesktop desktop;
    // Window pids are compared against this process's id.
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

    // An unreadable list leaves no windows to match, and with nothing registered the answer is
    // empty.
    desktop.windowList.reset();
    EXPECT_EQ(own.windowIDs(), std::vector<uint32_t>{}) << "a window list that cannot be read names none";
}

TEST(OwnWindowsTest, RegisteredWindowsCountUntilUnregistered) {
    testing::SimulatedDesktop desktop;
    DesktopWindow listed;
    listed.id = 10;
    listed.pid = int32_t(getpid());
    desktop.windowList = std::vector<DesktopWindow>{listed};
    ProcessWindows own(desktop);
    own.registerWindow(20);
    // Registering a window that is already listed, or the same id twice, still yields each id
    // once.
    own.registerWindow(10);
    own.registerWindow(20);
    EXPECT_EQ(own.windowIDs(), (std::vector<uint32_t>{10, 20})) << "each once, listed or not";
    own.unregisterWindow(20);
    EXPECT_EQ(own.windowIDs(), std::vector<uint32_t>{10});
    desktop.windowList.reset();
    own.registerWindow(30);
    // Window 10 remains only because it was registered above, since the list it came from is gone.
    EXPECT_EQ(own.windowIDs(), (std::vector<uint32_t>{10, 30})) << "registrations hold without a window list";
}

}  // namespace
}  // namespace tavix
