// The cursor's shrink after a click, at the moments that shape it.
#include "render/ClickShrink.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace tavix {
namespace {

// One moment after the click and the cursor scale expected there.
struct ShrinkCase {
    double age;
    double scale;
};

// With a shrink of 0.12 the scale is expected to be deepest at 0.1 s (1 - 0.12 = 0.88), 0.97 on
// the way down and back up, and exactly 1 before the click, from 0.32 s on, and for a NaN age.
TEST(ClickShrinkTest, ShrinksForATenthOfASecondThenRecovers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (auto [age, scale] : std::array<ShrinkCase, 8>{{{-0.01, 1.0},
                                                        {0.0, 1.0},
                                                        {0.05, 0.97},
                                                        {0.1, 0.88},
                                                        {0.21, 0.97},
                                                        {0.3199, 1.0},
                                                        {0.32, 1.0},
                                                        {nan, 1.0}}})
        EXPECT_NEAR(clickShrinkScale(age, 0.12), scale, 1e-3) << age;
    // A shrink of 0 leaves the scale at 1 even at the deepest moment.
    EXPECT_DOUBLE_EQ(clickShrinkScale(0.1, 0), 1.0);
}

}  // namespace
}  // namespace tavix
