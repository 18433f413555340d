/*
 * Checks how CaptureRectTracker turns a capture scope into a rectangle and a pointer into a
 * position inside it. Rectangles come out with their y measured up from the bottom of the primary
 * monitor, while window areas and pointer positions are measured down from the top. A display or
 * region keeps the area and layout read at reset(). A window is looked up again only after
 * kWindowRefreshInterval, and the buffer size taken at reset() is fitted to the window's current
 * size.
 */
#include "capture/CaptureRectTracker.h"

#include "model/support/SimulatedDesktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace tavix {
namespace {

// A simulated desktop that counts the window lookups, to see the rate limit.
struct CountingDesktop final : WindowSystem {
    // Holds the layout and window areas that the test edits between calls; every override forwards
    // to it.
    testing::SimulatedDesktop simulated;
    // Mutable because windowPixels() is const, yet each call must be counted.
    mutable int windowLookups = 0;
    DesktopLayout layout() const override { return simulated.layout(); }
    std::optional<Rect> windowPixels(uint32_t windowID) const override {
        ++windowLookups;
        return simulated.windowPixels(windowID);
    }
    std::optional<std::vector<DesktopWindow>> windows() const override { return simulated.windows(); }
};

// Sleeps one and a half intervals, so the next current() call lies past the interval even if the
// sleep runs a little short.
void waitPastTheRefreshInterval() {
    std::this_thread::sleep_for(std::chrono::duration<double>(CaptureRectTracker::kWindowRefreshInterval * 1.5));
}

TEST(CaptureRectTrackerTest, DisplaysAndRegionsKeepTheAreaOfTheStart) {
    testing::SimulatedDesktop desktop;
    // Primary monitor 7 is 1280 x 720; display 8 sits to its right at y 0; the scale is 1.
    desktop.desktop = {{{{0, 0, 1280, 720}, 7, true}, {{1280, 0, 800, 600}, 8, false}}, 1.0};
    Screen fallback;
    fallback.frame = {0, 0, 640, 480};
    CaptureRectTracker tracker(desktop);

    tracker.reset(CaptureScope::display(8), fallback);
    // Flipped against the primary's height: 720 - (0 + 600) = 120.
    EXPECT_EQ(tracker.current(), (Rect{1280, 120, 800, 600}));
    tracker.reset(CaptureScope::display(99), fallback);
    // The fallback frame is returned just as given, with no flipping.
    EXPECT_EQ(tracker.current(), fallback.frame) << "a display that is gone";

    tracker.reset(CaptureScope::region(7, {100, 260, 640, 360}), fallback);
    // The layout is emptied after reset(), so the results below can only come from what reset()
    // kept.
    desktop.desktop.monitors.clear();
    EXPECT_EQ(tracker.current(), (Rect{100, 260, 640, 360}));
    // 420 - 100 = 320, and 320 / 640 = 0.5 across. The region's top is 720 - 260 - 360 = 100 from
    // the top, and (280 - 100) / 360 = 0.5 down.
    EXPECT_EQ(tracker.normalizedPosition({420, 280}), (Point{0.5, 0.5})) << "with the layout of the start";
    // Flipped, y 50 becomes 670, which is above the region's top at 620, so the pointer is
    // outside.
    EXPECT_EQ(tracker.normalizedPosition({50, 50}), std::nullopt);
}

TEST(CaptureRectTrackerTest, APointerOnAScaledDesktopIsNormalisedInPoints) {
    testing::SimulatedDesktop desktop;
    // 2560 x 1440 pixels at scale 2 make 1280 x 720 points, so the pointer is divided by 2 before
    // it is normalised.
    desktop.desktop = {{{{0, 0, 2560, 1440}, 7, true}}, 2.0};
    CaptureRectTracker tracker(desktop);
    tracker.reset(CaptureScope::region(7, {0, 0, 640, 360}), {});  // the bottom-left quarter
    // Pixels (640, 1080) are points (320, 540); 320 / 640 = 0.5, and from the region's top at 360,
    // (540 - 360) / 360 = 0.5.
    EXPECT_EQ(tracker.normalizedPosition({640, 1080}), (Point{0.5, 0.5}));
    // The bottom-left pixel corner gives exactly 1, so the region's bottom edge counts as inside.
    EXPECT_EQ(tracker.normalizedPosition({0, 1440}), (Point{0, 1}));
}

TEST(CaptureRectTrackerTest, AWindowIsReadAgainAtMostEveryTenthOfASecondAndFittedToItsBuffer) {
    CountingDesktop desktop;
    desktop.simulated.desktop = {{{{0, 0, 1440, 900}, 1, true}}, 1.0};
    desktop.simulated.windowAreas = {{42, {100, 50, 800, 600}}};
    CaptureRectTracker tracker(desktop);
    tracker.reset(CaptureScope::window(42), {});
    // 900 - 50 - 600 = 250 on a 900-high desktop.
    EXPECT_EQ(tracker.current(), (Rect{100, 250, 800, 600}));

    // The window shrank to 500 x 400: the buffer of 800 x 600 still covers 800 x 600 from its top left.
    desktop.simulated.windowAreas[42] = {100, 50, 500, 400};
    // The count after reset(), so only the lookups made from here on are compared.
    const int lookups = desktop.windowLookups;
    EXPECT_EQ(tracker.current(), (Rect{100, 250, 800, 600}));
    // Within the interval, current() returns the stored rectangle without asking the desktop.
    EXPECT_EQ(desktop.windowLookups, lookups) << "read again too soon";
    waitPastTheRefreshInterval();
    EXPECT_EQ(tracker.current(), (Rect{100, 250, 800, 600}));
    // Once past the interval, exactly one lookup is made.
    EXPECT_EQ(desktop.windowLookups, lookups + 1);

    // Grown to 1000 x 750 and moved: scaled down by 0.8, the buffer covers 1000 x 750 from its top left.
    desktop.simulated.windowAreas[42] = {200, 100, 1000, 750};
    waitPastTheRefreshInterval();
    // 800 / 1000 = 0.8. The top left stays at (200, 100), and 900 - 100 - 750 = 50.
    EXPECT_EQ(tracker.current(), (Rect{200, 50, 1000, 750}));

    desktop.simulated.windowAreas.clear();
    waitPastTheRefreshInterval();
    // A failed lookup keeps the last rectangle instead of falling back.
    EXPECT_EQ(tracker.current(), (Rect{200, 50, 1000, 750})) << "the last place stays when the window is gone";
}

}  // namespace
}  // namespace tavix
