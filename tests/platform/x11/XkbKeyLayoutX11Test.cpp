#include "platform/x11/XkbKeyLayout.h"
#include "support/PrivateXServer.h"

#include <gtest/gtest.h>

// The XKB protocol header names a field "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace tavix::x11 {
namespace {

// Runs a program to its end; its exit status, or -1 when it cannot start.
int run(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(XkbKeyLayoutX11Test, ReadsTheLayoutOfTheTestDisplay) {
    auto connection = XConnection::open();
    ASSERT_TRUE(connection.has_value()) << connection.error();
    const XkbKeyLayout layout(connection->get());
    EXPECT_TRUE(layout.readsServerLayout());
    EXPECT_EQ(layout.characters(18), "1");
    EXPECT_EQ(layout.characters(19), "2");
    EXPECT_EQ(layout.characters(0), "a");
    EXPECT_EQ(layout.characters(56), std::nullopt);
}

TEST(XkbKeyLayoutX11Test, FollowsALayoutChangeAndTheActiveGroupAtOnce) {
    // A display of its own, so that changing its layout cannot disturb the tests running beside.
    auto server = testing::PrivateXServer::start();
    ASSERT_TRUE(server.has_value()) << server.error();
    const std::string display = (*server)->display();
    auto connection = XConnection::open(display.c_str());
    ASSERT_TRUE(connection.has_value()) << connection.error();
    const XkbKeyLayout layout(connection->get());
    ASSERT_TRUE(layout.readsServerLayout());
    EXPECT_EQ(layout.characters(16), "y");

    // German: the keys of Y and Z trade places, and the semicolon key types ö.
    ASSERT_EQ(run({"setxkbmap", "-display", display, "-layout", "de"}), 0);
    EXPECT_EQ(layout.characters(16), "z");
    EXPECT_EQ(layout.characters(41), "ö");

    // Two groups: the active one names the keys.
    ASSERT_EQ(run({"setxkbmap", "-display", display, "-layout", "us,de"}), 0);
    EXPECT_EQ(layout.characters(16), "y");
    xcb_connection_t* c = (*connection)->get();
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_xkb_latch_lock_state_checked(c, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, XCB_XKB_GROUP_2, 0, 0, 0));
    ASSERT_EQ(error, nullptr);
    EXPECT_EQ(layout.characters(16), "z");

    // Modifiers held or locked on the server do not change a key's name.
    error = xcb_request_check(c, xcb_xkb_latch_lock_state_checked(c, XCB_XKB_ID_USE_CORE_KBD, XCB_MOD_MASK_SHIFT,
                                                                  XCB_MOD_MASK_SHIFT, 0, 0, 0, 0, 0));
    ASSERT_EQ(error, nullptr);
    EXPECT_EQ(layout.characters(18), "1");
}

}  // namespace
}  // namespace tavix::x11
