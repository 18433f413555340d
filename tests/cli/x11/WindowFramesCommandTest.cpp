#include "cli/support/RunTavix.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace tavix::cli {
namespace {

// The diagnostic on the test display with one window of this process mapped on it.
TEST(WindowFramesCommandTest, PassesOnTheTestDisplayWithAMappedWindow) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection)) << "no X display";
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 40, 60, 320, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(connection, window);
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));  // mapped now

    const auto run = testing::runTavix({"--test-window-frames"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.rfind("=== 窗口采集矩形 ===\n  屏0  x=0 y=0 ", 0), 0u) << run.output;
    EXPECT_NE(run.output.find("飘出屏幕 0 个\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("  ✓ 通过"), std::string::npos) << run.output;

    xcb_destroy_window(connection, window);
    xcb_disconnect(connection);
}

}  // namespace
}  // namespace tavix::cli
