// Where the scrubber draws times, segment blocks, dots, ticks and the knob, and the time under a pointer.
#include "editor/transport/ScrubberLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace tavix {
namespace {

// With 200 pt for 10 s, x is t × 20 clamped to 0…200, and NaN gives 0. The dot, tick and knob sit
// 1.75, 0 and 4.5 left of x. time() is the unclamped inverse, so −40 pt gives −2 s.
TEST(ScrubberLayoutTest, TimesMapAcrossTheWidthAndStopAtTheEnds) {
    const ScrubberLayout layout(200, 10);
    struct Case {
        double t;
        double x;
    };
    for (auto [t, x] : std::array<Case, 6>{{{0, 0}, {2.5, 50}, {10, 200}, {-3, 0}, {12, 200}, {std::nan(""), 0}}})
        EXPECT_DOUBLE_EQ(layout.x(t), x) << t;
    EXPECT_DOUBLE_EQ(layout.dotLeft(5), 100 - 1.75);
    EXPECT_DOUBLE_EQ(layout.tickLeft(5), 100);
    EXPECT_DOUBLE_EQ(layout.knobLeft(5), 100 - 4.5);
    EXPECT_DOUBLE_EQ(layout.time(100), 5) << "a press at the middle is half the duration";
    EXPECT_DOUBLE_EQ(layout.time(-40), -2) << "off the ends: the controller clamps";
    EXPECT_DOUBLE_EQ(layout.time(260), 13);
}

// A block spans x(start) to x(end) but is at least 2 pt wide: 4 to 4.05 s would be 1 pt, so it
// draws 2. Ends past 10 s clamp to 200, so 9–14 s is 180 with a width of 20.
TEST(ScrubberLayoutTest, BlocksAreAtLeastTwoPointsAndLateOnesSitAtTheRightEnd) {
    const ScrubberLayout layout(200, 10);
    struct Case {
        const char* name;
        double start, end;
        ScrubberLayout::Span block;
    };
    for (const Case& c : std::array<Case, 4>{{
             {"ordinary", 1, 3, {20, 40}},
             {"shorter than 2 pt", 4, 4.05, {80, 2}},
             {"after the end", 12, 14, {200, 2}},
             {"running past the end", 9, 14, {180, 20}},
         }})
        EXPECT_EQ(layout.block(c.start, c.end), c.block) << c.name;
}

// A width of 0 becomes 1 and a duration of 0 becomes 0.01, so nothing divides by zero. With 300
// pt, 0.005 s is half of 0.01 and lands at 150.
TEST(ScrubberLayoutTest, ACollapsedWidthOrDurationDividesByNothing) {
    const ScrubberLayout none(0, 0);
    EXPECT_EQ(none.width(), 1);
    EXPECT_EQ(none.duration(), 0.01);
    // With a duration of 0, everything later than 0.01 s sits at the right end.
    const ScrubberLayout empty(300, 0);
    EXPECT_EQ(empty.x(0), 0);
    EXPECT_EQ(empty.x(0.005), 150);
    EXPECT_EQ(empty.x(3), 300);
    EXPECT_EQ(empty.block(1, 2), (ScrubberLayout::Span{300, 2}));
    EXPECT_TRUE(std::isfinite(ScrubberLayout(std::nan(""), std::nan("")).x(1)));
}

}  // namespace
}  // namespace tavix
