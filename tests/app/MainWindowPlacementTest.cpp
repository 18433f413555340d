// Where the main window opens: its preferred size centred on the work area where that fits, else fitted to the
// work area with its frame, its top-left part (title bar, tabs) always on it.
#include "app/shell/MainWindowPlacement.h"

#include <gtest/gtest.h>

namespace tavix::app {
namespace {

TEST(MainWindowPlacementTest, TheWindowFitsTheWorkAreaWithItsFrame) {
    struct FitCase {
        const char* name;
        QRect workArea;
        QMargins frame;
        MainWindowFit expected;
    };
    const QSize preferred(1060, 720), minimum(860, 640);
    const FitCase cases[] = {
        {"room enough: centred at its size", {0, 0, 1920, 1080}, {}, {{430, 180}, {1060, 720}, {860, 640}}},
        {"a work area off the origin", {1920, 30, 1920, 1050}, {}, {{2350, 195}, {1060, 720}, {860, 640}}},
        {"a framed window is centred with its frame",
         {0, 0, 1920, 1080},
         {1, 22, 1, 1},
         {{429, 168}, {1060, 720}, {860, 640}}},
        // Xft.dpi 192 on a 1920 x 1080 monitor: 960 x 540 logical pixels. Centred at its size the window would
        // stand at (-50, -90), title bar and tabs off the screen.
        {"Xft.dpi 192 on 1920 x 1080", {0, 0, 960, 540}, {}, {{0, 0}, {960, 540}, {860, 540}}},
        {"the same under a window manager's frame", {0, 0, 960, 540}, {1, 22, 1, 1}, {{0, 0}, {958, 517}, {860, 517}}},
        {"720 pixels high with a title bar", {0, 0, 1280, 720}, {0, 20, 0, 0}, {{110, 0}, {1060, 700}, {860, 640}}},
        {"no work area", {0, 0, 0, 0}, {}, {{0, 0}, {1060, 720}, {860, 640}}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fitMainWindow(c.workArea, preferred, minimum, c.frame), c.expected);
    }
}

}  // namespace
}  // namespace tavix::app
