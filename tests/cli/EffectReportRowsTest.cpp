/*
 * Checks three effect-report helpers against worked numbers. viewportBox turns a camera pose into
 * the part of the picture it shows, in picture fractions. relationToPrevious labels how a zoom
 * segment follows the one before it. markYaw turns a mark's horizontal position into a yaw angle.
 */
#include "cli/EffectReport.h"

#include <gtest/gtest.h>

namespace tavix::cli {
namespace {

TEST(ViewportBoxTest, FramingSelectsTheVisiblePartOfThePicture) {
    const double aspect = 16.0 / 9.0;
    const Viewport whole = viewportBox(CameraPose{}, aspect);
    EXPECT_NEAR(whole.topLeft.x, 0, 1e-4);
    EXPECT_NEAR(whole.bottomRight.y, 1, 1e-4);

    CameraPose zoomed;
    zoomed.framing = 2;
    zoomed.target = {0.3f, 0.3f};
    const Viewport half = viewportBox(zoomed, aspect);
    EXPECT_NEAR(half.width(), 0.5, 1e-3);
    // Framing 2 halves the width to 0.5, and a target of 0.3 puts the left edge at 0.3 - 0.25 =
    // 0.05.
    EXPECT_NEAR(half.topLeft.x, 0.05, 1e-3);
    EXPECT_NEAR(half.topLeft.y, 0.05, 1e-3);

    CameraPose tilted = zoomed;  // a 3D pose still gives a box inside the picture
    tilted.yaw = 20;
    tilted.pitch = 8;
    const Viewport box = viewportBox(tilted, aspect);
    EXPECT_GT(box.topLeft.x, -1e-4);
    EXPECT_LT(box.bottomRight.x, 1 + 1e-4);
    EXPECT_LT(box.width(), 1.0);
}

// Builds a zoom segment from its span, its focus and whether it ends with a manual reset, so that
// each case fits on one line.
ZoomSegment at(double start, double end, Float2 focus, bool explicitReset = false) {
    ZoomSegment s;
    s.start = start;
    s.end = end;
    s.focus = focus;
    s.endsWithExplicitReset = explicitReset;
    return s;
}

TEST(EffectReportRowsTest, RelationToThePreviousSegmentAtItsBoundaries) {
    struct RelationCase {
        ZoomSegment previous, next;
        const char* expected;
    };
    // The first two cases differ only in focus distance, 0.59 against 0.60, and the third differs
    // from the first only in gap, 1.50 against 1.49, so together they pin both thresholds at their
    // edges.
    const std::vector<RelationCase> cases{
        {at(1, 3, {0.2f, 0.5f}), at(4.49, 6, {0.79f, 0.5f}), "连续(间隔1.49s)"},
        {at(1, 3, {0.2f, 0.5f}), at(4.49, 6, {0.8f, 0.5f}), "强制归位(相距0.60)"},
        {at(1, 3, {0.2f, 0.5f}), at(4.5, 6, {0.2f, 0.5f}), "归位(间隔1.50s)"},
        {at(1, 3, {0.2f, 0.5f}, true), at(3.1, 6, {0.2f, 0.5f}), "手动还原→归位"},
    };
    for (const auto& c : cases) {
        const std::vector<ZoomSegment> segments{c.previous, c.next};
        // The first segment has nothing before it and always gets the dash.
        EXPECT_EQ(relationToPrevious(segments, 0), "—");
        EXPECT_EQ(relationToPrevious(segments, 1), c.expected);
    }
}

TEST(EffectReportRowsTest, MarkYawFollowsTheMarkSide) {
    // A mark at 0.625 gets half the amplitude, the middle gets zero, and marks far to either side
    // get the full amplitude with the sign of their side.
    EXPECT_DOUBLE_EQ(markYaw(0.625, 12), 6.0);
    EXPECT_DOUBLE_EQ(markYaw(0.5, 12), 0.0);
    EXPECT_DOUBLE_EQ(markYaw(0.1, 12), -12.0);
    EXPECT_DOUBLE_EQ(markYaw(0.9, -12), 12.0);  // the amplitude's sign does not matter
}

}  // namespace
}  // namespace tavix::cli
