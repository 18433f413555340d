#include "model/effects/CameraPathStages.h"

#include "model/support/ProjectInMemory.h"

#include <gtest/gtest.h>

#include <array>

namespace tavix {
namespace {

using testing::move;
using testing::projectOf;

constexpr double kStep = 1.0 / 60;

ZoomSegment followSegment(double start, double end, double easeIn = 0, double easeOut = 0) {
    ZoomSegment s;
    s.id = "seg";
    s.start = start;
    s.end = end;
    s.easeIn = easeIn;
    s.easeOut = easeOut;
    return s;
}

std::vector<CameraPose> posesOf(size_t n, double framing, Float2 target = {0.5f, 0.5f}) {
    CameraPose p;
    p.framing = framing;
    p.target = target;
    return std::vector<CameraPose>(n, p);
}

// A pointer resting at one place for the whole recording.
CursorTrack pointerAt(float x, float y) { return CursorTrack(projectOf({move(0, x, y)})); }

struct StepCase {
    const char* name;
    double framing;
    bool use3D;
    double deadzone;
    double followSpeed;
    Float2 pointer;
    Float2 expected;
};

TEST(CameraPassesTest, FollowStepDependsOnTheDeadBoxAndTheDistance) {
    // One sample at t = 0 with the follow ramp already complete (the zoom-in ended 0.25 s earlier), aimed
    // at the centre. Framing 2 shows 0.5 of the picture; framing 6 a sixth.
    const std::vector<StepCase> cases{
        {"inside the dead box", 2, false, 0.3, 0.3, {0.5f, 0.55f}, {0.5f, 0.5f}},
        {"inside the default dead box (0.165..0.835)", 2, false, 0.67, 0.3, {0.5f, 0.66f}, {0.5f, 0.5f}},
        {"just outside: base speed", 2, false, 0.3, 0.3, {0.5f, 0.6f}, {0.5f, 0.505f}},
        {"0.8 half-views away: 2.5 x base speed", 2, false, 0.3, 0.3, {0.5f, 0.7f}, {0.5f, 0.5125f}},
        {"far: 16 x base speed along the diagonal", 6, true, 0.67, 0.3, {0.95f, 0.56f}, {0.5f, 0.5105731f}},
        {"a deadzone of 1 acts as 0.95", 2, false, 1.0, 0.3, {0.5f, 0.26f}, {0.5f, 0.4835f}},
        {"the move stops at the pointer", 2, false, 0.05, 10, {0.5f, 0.52f}, {0.5f, 0.52f}},
        {"horizontal motion, flat: followed and kept inside the margin",
         2,
         false,
         0.67,
         0.3,
         {0.9f, 0.5f},
         {0.67f, 0.5f}},
        {"horizontal motion, 3D: ignored", 2, true, 0.67, 0.3, {0.9f, 0.5f}, {0.5f, 0.5f}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZoomSegment s = followSegment(-0.25, 10);
        s.deadzone = c.deadzone;
        s.followSpeed = c.followSpeed;
        auto out = applyCursorFollow(posesOf(1, c.framing), {s}, pointerAt(c.pointer.x, c.pointer.y), 1, kStep, c.use3D,
                                     CameraEase::smooth);
        EXPECT_NEAR(out[0].target.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(out[0].target.y, c.expected.y, 1e-6f);
        EXPECT_EQ(out[0].framing, c.framing);
    }
}

TEST(CameraPassesTest, FollowFadesInAndHoldsItsPlaceWhileZoomingOut) {
    // Incoming targets drift downwards; the pointer rests where the follow starts, so the follow centre stays
    // at the first target. Step 1/120 puts a sample exactly 0.125 s after the zoom-in.
    const double step = 1.0 / 120;
    const size_t n = 300;
    std::vector<CameraPose> poses = posesOf(n, 2);
    for (size_t i = 0; i < n; ++i) poses[i].target.y = 0.4f + 0.0005f * static_cast<float>(i);
    ZoomSegment s = followSegment(0, 2.0, 0, 1.0);  // hold until 1.0 s, zoom out until 2.0 s
    auto out = applyCursorFollow(poses, {s}, pointerAt(0.5f, 0.4f), n, step, false, CameraEase::smooth);

    EXPECT_EQ(out[0].target, poses[0].target);                              // w = 0 when the zoom-in ends
    EXPECT_NEAR(out[15].target.y, (poses[15].target.y + 0.4f) / 2, 1e-6f);  // w = 0.5 after 0.125 s
    EXPECT_NEAR(out[9].target.y, poses[9].target.y + (0.4f - poses[9].target.y) * 0.18f, 1e-6f);  // 2 r^2
    for (size_t i = 30; i <= 240; ++i) EXPECT_NEAR(out[i].target.y, 0.4f, 1e-6f) << i;            // hold, then zoom-out
    for (size_t i = 241; i < n; ++i) EXPECT_EQ(out[i].target, poses[i].target) << i;              // after the segment
}

TEST(CameraPassesTest, SegmentsWithoutFollowAreLeftAloneExceptForWaypointPans) {
    const size_t n = 180;
    ZoomSegment s = followSegment(0, 3.0, 0.45, 0.55);
    s.followCursor = false;
    auto untouched = applyCursorFollow(posesOf(n, 2), {s}, pointerAt(0.9f, 0.9f), n, kStep, false, CameraEase::linear);
    EXPECT_EQ(untouched, posesOf(n, 2));

    // A pan to (0.8, 0.8) from 1.0 s over 0.55 s starts from the follow centre, here the pointer at time 0.
    s.waypoints = {{1.0, {0.8f, 0.8f}}};
    auto panned = applyCursorFollow(posesOf(n, 2), {s}, pointerAt(0.2f, 0.2f), n, kStep, false, CameraEase::linear);
    EXPECT_EQ(panned[59].target, (Float2{0.5f, 0.5f}));
    EXPECT_NEAR(panned[60].target.x, 0.2f, 1e-6f);  // the pan begins at its start point
    EXPECT_NEAR(panned[92].target.x, 0.2f + 0.6f * static_cast<float>(32 * kStep / 0.55), 1e-5f);
    EXPECT_EQ(panned[92].target.x, panned[92].target.y);
    EXPECT_EQ(panned[94].target, (Float2{0.5f, 0.5f}));  // 1.5667 s: the pan is over
}

TEST(CameraPassesTest, TheFirstListedSegmentThatCoversATimeIsTheActiveOne) {
    // The long segment does not follow; the short one inside it would.
    ZoomSegment outer = followSegment(0, 3.0);
    outer.followCursor = false;
    ZoomSegment inner = followSegment(1.0, 2.0);
    auto out = applyCursorFollow(posesOf(180, 2), {outer, inner}, pointerAt(0.9f, 0.9f), 180, kStep, false,
                                 CameraEase::smooth);
    EXPECT_EQ(out, posesOf(180, 2));
}

TEST(CameraPassesTest, FollowWithoutSamplesOrSegmentsChangesNothing) {
    EXPECT_TRUE(
        applyCursorFollow({}, {followSegment(0, 1)}, CursorTrack{}, 0, kStep, false, CameraEase::smooth).empty());
    auto poses = posesOf(30, 2, {0.3f, 0.3f});
    EXPECT_EQ(applyCursorFollow(poses, {}, pointerAt(0.9f, 0.9f), 30, kStep, false, CameraEase::smooth), poses);
}

struct TiltCase {
    const char* name;
    double framing;
    Float2 target;
    double yaw, pitch, roll;
};

TEST(CameraPassesTest, PerspectiveTiltsTowardsTheTargetInProportionToTheZoom) {
    const std::vector<TiltCase> cases{
        {"full frame: no tilt", 1.0, {1.0f, 1.0f}, 0, 0, 0},
        {"right quarter line at framing 1.5: full yaw", 1.5, {0.75f, 0.5f}, 12, 0, 3},
        {"beyond the quarter line at framing 3", 3.0, {0.95f, 0.5f}, 12, 0, 3},
        {"left and below, half faded in", 1.25, {0.25f, 0.75f}, -6, 3, 1.5},
        {"an eighth right of centre: smoothstep of 0.5", 2.0, {0.625f, 0.5f}, 6, 0, 3},
    };
    for (const TiltCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto out =
            applyPerspective(posesOf(20, c.framing, c.target), 20, true, -12, 6, 3);  // sign of amplitudes ignored
        for (const CameraPose& p : out) {
            EXPECT_NEAR(p.yaw, c.yaw, 1e-9);
            EXPECT_NEAR(p.pitch, c.pitch, 1e-9);
            EXPECT_NEAR(p.roll, c.roll, 1e-9);
            EXPECT_EQ(p.target, c.target);
            EXPECT_EQ(p.framing, c.framing);
        }
    }
    auto poses = posesOf(20, 2, {1.0f, 1.0f});
    EXPECT_EQ(applyPerspective(poses, 20, false, 12, 6, 3), poses);
}

TEST(CameraPassesTest, PerspectiveAnglesAreSmoothedOverElevenSamples) {
    auto poses = posesOf(21, 1);
    poses[10].framing = 2;
    poses[10].target = {1.0f, 0.5f};  // only this sample tilts, by 12 degrees
    auto out = applyPerspective(poses, 21, true, 12, 6, 0);
    // Around sample 10 the weights sum to 6; sample 10 weighs 1 for itself, 0.5 for sample 7.
    struct Case {
        size_t i;
        double yaw;
    };
    const std::array<Case, 5> cases{{{10, 2.0}, {7, 1.0}, {15, 12.0 / 6 / 6}, {16, 0}, {4, 0}}};
    for (const Case& c : cases) EXPECT_NEAR(out[c.i].yaw, c.yaw, 1e-12) << c.i;
    EXPECT_NEAR(out[20].yaw, 0, 1e-12);
}

}  // namespace
}  // namespace tavix
