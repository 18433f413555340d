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

// A shown window kept on a monitor: moved no further than it takes to stand wholly on the work area, at its size
// in points where that fits, never below its minimum unless the work area is smaller.
TEST(MainWindowPlacementTest, AShownWindowIsKeptWhollyOnItsMonitor) {
    struct KeepCase {
        const char* name;
        QRect workArea;
        QRect frameGeometry;
        QSize size;
        MainWindowFit expected;
    };
    const QSize minimum(860, 640);
    const QMargins frame(1, 22, 1, 1);
    const KeepCase cases[] = {
        {"on it already: stays",
         {0, 0, 1920, 1080},
         {100, 50, 1062, 743},
         {1060, 720},
         {{100, 50}, {1060, 720}, minimum}},
        // The right monitor of a 3840 x 1080 screen removed and the screen shrunk to 1920: 105 px were left on it.
        {"left off the right edge by a removed monitor",
         {0, 0, 1920, 1080},
         {1815, 180, 1062, 743},
         {1060, 720},
         {{858, 180}, {1060, 720}, minimum}},
        {"above and left of it",
         {1920, 0, 1920, 1080},
         {-400, -300, 1062, 743},
         {1060, 720},
         {{1920, 0}, {1060, 720}, minimum}},
        {"larger than the work area: as large as it holds",
         {0, 0, 1920, 1080},
         {0, 0, 2122, 1463},
         {2120, 1440},
         {{0, 0}, {1918, 1057}, minimum}},
        {"below its minimum: back to it",
         {0, 0, 1920, 1080},
         {10, 10, 532, 383},
         {530, 360},
         {{10, 10}, {860, 640}, minimum}},
        {"a work area smaller than the minimum",
         {0, 0, 960, 540},
         {0, 0, 1062, 743},
         {1060, 720},
         {{0, 0}, {958, 517}, {860, 517}}},
    };
    for (const KeepCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keepOnWorkArea(c.workArea, c.frameGeometry, c.size, minimum, frame), c.expected);
    }
}

}  // namespace
}  // namespace tavix::app
