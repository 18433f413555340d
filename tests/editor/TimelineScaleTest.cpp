// The timeline's scale: tick spacing and labels, the zoom buttons' steps, the content width and the ruler's
// ticks for a visible stretch.
#include "editor/timeline/RulerTicks.h"
#include "editor/timeline/TimelineScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tavix::timeline {
namespace {

TEST(TimelineScaleTest, TicksStandAtLeastNinetyPointsApartOnTheListedSteps) {
    struct Case {
        double pxPerSec;
        double step;
    };
    for (auto [pxPerSec, step] : std::vector<Case>{{24, 5},
                                                   {200, 0.5},
                                                   {180, 0.5},
                                                   {179, 1},
                                                   {60, 2},
                                                   {61, 2},
                                                   {18, 5},  // raw exactly 5: greater or equal
                                                   {17.9, 10},
                                                   {4, 30},
                                                   {0.3, 300},
                                                   {0.2, 600}})
        EXPECT_EQ(tickStep(pxPerSec), step) << pxPerSec;
}

TEST(TimelineScaleTest, LabelsCarryTenthsAboveSixtyPointsPerSecond) {
    struct Case {
        double t;
        double pxPerSec;
        const char* label;
    };
    for (auto [t, pxPerSec, label] : std::vector<Case>{{0, 24, "0:00"},
                                                       {5, 24, "0:05"},
                                                       {3725, 24, "62:05"},  // minutes are not wrapped into hours
                                                       {0.5, 200, "0:00.5"},
                                                       {61.5, 200, "1:01.5"},
                                                       {2, 60, "0:02"},
                                                       {2, 61, "0:02.0"},
                                                       {59.99, 100, "0:59.9"}})
        EXPECT_EQ(rulerLabel(t, pxPerSec), label) << t << " at " << pxPerSec;
}

TEST(TimelineScaleTest, ATimeBeyondTheIntegerRangeReadsAsItsEnd) {
    EXPECT_EQ(rulerLabel(1e12, 24), "35791394:07") << "2147483647 s";
    EXPECT_EQ(rulerLabel(std::numeric_limits<double>::infinity(), 200), "35791394:07.0");
    EXPECT_EQ(rulerLabel(std::nan(""), 24), "0:00");
}

TEST(TimelineScaleTest, ZoomButtonsStepWithinTheirBoundsAndPlusNeverLowersTheScale) {
    struct Case {
        const char* button;
        double before;
        double duration;
        double after;
    };
    const auto press = [](const Case& c) {
        switch (c.button[0]) {
            case '-':
                return zoomedOut(c.before);
            case '+':
                return zoomedIn(c.before);
            default:
                return zoomedToFit(c.before, c.duration, 76);
        }
    };
    for (const Case& c : std::vector<Case>{{"-", 5, 0, 4},
                                           {"-", 4, 0, 4},
                                           {"-", 24, 0, 24 / 1.4},
                                           {"+", 24, 0, 24 * 1.4},
                                           {"+", 150, 0, 200},
                                           {"+", 200, 0, 200},
                                           {"+", 412, 0, 412},  // after "▭" on a short recording
                                           {"fit", 24, 8.24, 100},
                                           {"fit", 24, 2, 412},
                                           {"fit", 24, 7200, 4},  // two hours fit at the smallest scale
                                           {"fit", 33, 0, 33}})   // no recording: nothing changes
        EXPECT_DOUBLE_EQ(press(c), c.after) << c.button << " at " << c.before;
}

TEST(TimelineScaleTest, ContentIsTheRecordingAtTheScaleAndFortyPointsMore) {
    EXPECT_EQ(contentWidth(0, 24), 40);
    EXPECT_EQ(contentWidth(60, 24), 1480);
    EXPECT_EQ(contentWidth(7200, 200), 1'440'040);
}

TEST(TimelineScaleTest, TheRulerWorksOutOnlyTheTicksOfTheVisibleStretch) {
    const auto xs = [](const std::vector<RulerTick>& ticks) {
        std::vector<double> found;
        for (const RulerTick& tick : ticks) found.push_back(tick.x);
        return found;
    };
    // Without a recording: one tick, 0:00 at x = 0.
    EXPECT_EQ(rulerTicks(0, 24, 0, 771), (std::vector<RulerTick>{{0, "0:00"}}));
    // 60 s at 24 pt/s: every 5 s up to the end, none past it.
    const auto all = rulerTicks(60, 24, 0, 2000);
    ASSERT_EQ(all.size(), 13u);
    EXPECT_EQ(all[1], (RulerTick{120, "0:05"}));
    EXPECT_EQ(all.back(), (RulerTick{1440, "1:00"}));
    // A stretch in the middle also gets the tick just before it, whose label reaches in.
    EXPECT_EQ(xs(rulerTicks(60, 24, 500, 800)), (std::vector<double>{480, 600, 720}));
    // Two hours at 200 pt/s: a screenful, far into the content.
    const auto deep = rulerTicks(7200, 200, 1'000'000, 1'000'771);
    ASSERT_EQ(deep.size(), 8u);
    EXPECT_EQ(deep.front(), (RulerTick{1'000'000, "83:20.0"}));
    EXPECT_EQ(rulerTicks(60, 0, 0, 100), std::vector<RulerTick>{}) << "a scale that is not positive";
}

}  // namespace
}  // namespace tavix::timeline
