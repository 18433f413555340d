// Telling a single click from a double click: the single action waits for the double-click interval, and a
// double click runs only its own action.
#include "editor/timeline/ClickResolver.h"
#include "render/support/ControllerFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace tavix::timeline {
namespace {

constexpr double kInterval = 0.4;

struct Clicks {
    testing::ManualTiming timing;
    ClickResolver resolver{timing.makeTimer(), kInterval};
    std::string ran;

    void click(int count, char target) {
        resolver.click(
            count, [this, target] { ran += std::string("single ") + target + ";"; },
            [this, target] { ran += std::string("double ") + target + ";"; });
    }
};

TEST(ClickResolverTest, ASingleClickActsOnceTheDoubleClickIntervalHasPassed) {
    Clicks clicks;
    clicks.click(1, 'a');
    clicks.timing.advance(kInterval - 0.01);
    EXPECT_EQ(clicks.ran, "") << "a second click may still come";
    EXPECT_TRUE(clicks.resolver.isWaiting());
    clicks.timing.advance(0.02);
    EXPECT_EQ(clicks.ran, "single a;");
    EXPECT_FALSE(clicks.resolver.isWaiting());
}

TEST(ClickResolverTest, ADoubleClickRunsOnlyItsOwnAction) {
    Clicks clicks;
    clicks.click(1, 'a');
    clicks.timing.advance(0.1);
    clicks.click(2, 'a');
    EXPECT_EQ(clicks.ran, "double a;");
    clicks.click(3, 'a');  // a third click in the run
    clicks.timing.advance(1);
    EXPECT_EQ(clicks.ran, "double a;") << "the single action was dropped, and a third click does nothing";
}

TEST(ClickResolverTest, AFirstClickElsewhereRunsTheWaitingActionAtOnce) {
    Clicks clicks;
    clicks.click(1, 'a');
    clicks.timing.advance(0.1);
    clicks.click(1, 'b');  // too far away to count as a second click
    EXPECT_EQ(clicks.ran, "single a;");
    clicks.timing.advance(kInterval);
    EXPECT_EQ(clicks.ran, "single a;single b;");
}

}  // namespace
}  // namespace tavix::timeline
