/*
 * Tests the stages that turn zoom segments into camera samples. buildKeyframes sets zoom-in, hold
 * and zoom-out keys and chains nearby segments, buildCameraTrack samples them at 60 per second
 * into poses, smoothCameraTrack spreads each step over neighbouring samples, and CameraTrack::pose
 * reads a pose back at any time. buildCameraPath runs the chain from a timeline and returns an
 * empty track when no segment takes part or the duration is zero.
 */
#include "model/effects/CameraPath.h"
#include "model/effects/CameraPathStages.h"
#include "model/effects/CameraTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavix {
namespace {

constexpr double kStep = 1.0 / 60;

// Test segment with a 0.45 s zoom-in and a 0.55 s zoom-out; the id differs between segments with
// different starts.
ZoomSegment segment(double start, double end, Float2 focus = {0.5f, 0.5f}, double level = 2.0) {
    ZoomSegment s;
    s.id = "s" + std::to_string(start);
    s.start = start;
    s.end = end;
    s.focus = focus;
    s.level = level;
    s.easeIn = 0.45;
    s.easeOut = 0.55;
    return s;
}

std::vector<std::pair<double, double>> timesAndZooms(const std::vector<KF>& keys) {
    std::vector<std::pair<double, double>> result;
    for (const KF& k : keys) result.emplace_back(k.t, k.zoom);
    return result;
}

// Times are compared within rounding because they come from sums such as 2.0 + 0.45, while zoom
// levels must match exactly.
void expectTimesAndZooms(const std::vector<KF>& keys, const std::vector<std::pair<double, double>>& expected) {
    auto actual = timesAndZooms(keys);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].first, expected[i].first, 1e-12) << i;
        EXPECT_EQ(actual[i].second, expected[i].second) << i;
    }
}

TEST(CameraTrackBuildTest, OneSegmentZoomsInHoldsAndZoomsOut) {
    auto keys = buildKeyframes({segment(2.0, 5.0, {0.3f, 0.6f})});
    // Zoom-in from 2.0 to 2.0 + 0.45, hold until 5.0 - 0.55 = 4.45, then zoom-out to the end. The
    // first key sits at the picture centre at zoom 1.
    expectTimesAndZooms(keys, {{2.0, 1}, {2.45, 2}, {4.45, 2}, {5.0, 1}});
    EXPECT_EQ(keys[0].center, (Float2{0.5f, 0.5f}));
    EXPECT_EQ(keys[1].center, (Float2{0.3f, 0.6f}));
    EXPECT_EQ(keys[1].blur, 0.35);
    EXPECT_EQ(keys[3].blur, 0);

    // A segment shorter than its two transitions holds right after zooming in.
    expectTimesAndZooms(buildKeyframes({segment(2.0, 2.6)}), {{2.0, 1}, {2.45, 2}, {2.45, 2}, {2.6, 1}});
}

struct ChainCase {
    const char* name;
    double gap;
    Float2 secondFocus;
    bool explicitReset;
    bool chains;
};

TEST(CameraTrackBuildTest, CloseSegmentsChainUnlessResetOrFar) {
    const std::vector<ChainCase> cases{
        {"close in time and focus", 1.4, {0.6f, 0.5f}, false, true},
        {"1.5 s apart", 1.5, {0.6f, 0.5f}, false, false},
        {"focus 0.6 apart", 0.5, {0.5f, 1.1f}, false, false},
        {"focus just under 0.6 apart", 0.5, {0.5f, 1.09f}, false, true},
        {"ended by a zoom-out mark", 0.1, {0.5f, 0.5f}, true, false},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZoomSegment first = segment(1.0, 3.0);
        first.waypoints = {{2.0, {0.4f, 0.4f}}};
        first.endsWithExplicitReset = c.explicitReset;
        ZoomSegment second = segment(3.0 + c.gap, 6.0, c.secondFocus, 3.0);
        auto keys = buildKeyframes({first, second});
        if (c.chains) {
            // Chained: the first hold runs to its end at 3.0, and the camera moves straight from
            // level 2 to level 3 without passing through zoom 1.
            expectTimesAndZooms(keys, {{1.0, 1}, {1.45, 2}, {3.0, 2}, {3.45 + c.gap, 3}, {5.45, 3}, {6.0, 1}});
            EXPECT_EQ(keys[2].center, (Float2{0.4f, 0.4f}));  // the hold ends at the last waypoint's focus
        } else {
            // Unchained: the first segment zooms out fully by 3.0, and the camera rests at zoom 1
            // until the second segment starts.
            expectTimesAndZooms(
                keys,
                {{1.0, 1}, {1.45, 2}, {2.45, 2}, {3.0, 1}, {3.0 + c.gap, 1}, {3.45 + c.gap, 3}, {5.45, 3}, {6.0, 1}});
        }
    }
}

TEST(CameraTrackBuildTest, SamplesShowTheFullFrameOutsideAndTheFocusWhileHeld) {
    size_t n = cameraSampleCount(6.0);
    // Flat mode over 6 s at 1/60 s; the last argument is the fov used only in perspective mode.
    auto poses = buildCameraTrack({segment(2.0, 5.0, {0.9f, 0.3f})}, n, false, CameraEase::smooth, kStep, 40);
    ASSERT_EQ(poses.size(), n);
    for (size_t i = 0; i <= 120; ++i) {  // up to 2.0 s
        EXPECT_EQ(poses[i].framing, 1) << i;
        EXPECT_EQ(poses[i].target, (Float2{0.5f, 0.5f})) << i;
    }
    const CameraPose& held = poses[180];  // 3.0 s
    EXPECT_DOUBLE_EQ(held.framing, 2);
    EXPECT_EQ(held.target, (Float2{0.75f, 0.3f}));  // a centre of 0.9 at zoom 2 keeps the view inside
    EXPECT_DOUBLE_EQ(held.motionBlur, 0.35);
    EXPECT_EQ(held.fov, 28);  // flat mode ignores the given fov
    EXPECT_EQ(poses.back().framing, 1);

    auto perspective = buildCameraTrack({segment(2.0, 5.0)}, n, true, CameraEase::smooth, kStep, 40);
    EXPECT_EQ(perspective[0].fov, 40);
    EXPECT_EQ(perspective[180].fov, 40);
    EXPECT_EQ(perspective[180].yaw, 0);
}

TEST(CameraTrackBuildTest, ZoomMovesTheViewCornerAlongTheEase) {
    ZoomSegment s = segment(0.0, 3.0, {0.2f, 0.2f});
    s.easeIn = 0.5;
    auto poses = buildCameraTrack({s}, 200, false, CameraEase::linear, kStep, 28);
    // Halfway through the zoom-in (0.25 s, sample 15): size 0.75 and the corner still at (0, 0), as the view
    // grows from the top-left corner of the picture instead of swinging its centre.
    EXPECT_NEAR(poses[15].framing, 1 / 0.75, 1e-9);
    // The focus of 0.2 at zoom 2 is held at 0.25 so the view stays inside, which puts the view's
    // corner at 0. The corner stays there while the size shrinks linearly from 1 to 0.5, so
    // halfway the size is 0.75 and the centre is 0.375.
    EXPECT_NEAR(poses[15].target.x, 0.375f, 1e-6f);
    EXPECT_NEAR(poses[15].target.y, 0.375f, 1e-6f);
}

TEST(CameraTrackBuildTest, SampleCountCoversTheRecordingAndCapsAbsurdDurations) {
    // One sample per 1/60 s plus two, so 1 s gives 60 + 2 = 62. Zero, negative and NaN durations
    // give none, and durations past kMaxCameraTrackDuration, infinity included, give the count at
    // that cap.
    EXPECT_EQ(cameraSampleCount(1.0), 62u);
    EXPECT_EQ(cameraSampleCount(3600.0), 216002u);
    EXPECT_EQ(cameraSampleCount(0.0), 0u);
    EXPECT_EQ(cameraSampleCount(-5.0), 0u);
    EXPECT_EQ(cameraSampleCount(std::nan("")), 0u);
    size_t cap = cameraSampleCount(kMaxCameraTrackDuration);
    EXPECT_EQ(cap, static_cast<size_t>(kMaxCameraTrackDuration * 60) + 2);
    EXPECT_EQ(cameraSampleCount(1e300), cap);
    EXPECT_EQ(cameraSampleCount(std::numeric_limits<double>::infinity()), cap);
}

TEST(CameraTrackBuildTest, SmoothingSpreadsAStepOverThirteenSamples) {
    std::vector<CameraPose> poses(40);
    for (size_t i = 20; i < 40; ++i) poses[i].framing = 2;
    auto smoothed = smoothCameraTrack(poses, poses.size());
    ASSERT_EQ(smoothed.size(), poses.size());
    // The step lies between samples 19 and 20. Samples 14 to 25 reach within six of both sides and
    // rise strictly, and the target is untouched because every input sample aims at the centre.
    for (size_t i = 0; i <= 13; ++i) EXPECT_EQ(smoothed[i].framing, 1) << i;  // more than 6 samples away
    for (size_t i = 14; i < 26; ++i) {
        EXPECT_GT(smoothed[i].framing, smoothed[i - 1].framing) << i;
        EXPECT_NEAR(smoothed[i].target.x, 0.5f, 1e-6f) << i;
    }
    for (size_t i = 26; i < 40; ++i) EXPECT_DOUBLE_EQ(smoothed[i].framing, 2) << i;
}

TEST(CameraTrackBuildTest, SmoothingReadsOnlyTheSamplesAsTheyCameIn) {
    // One zoomed sample reaches exactly six neighbours on each side, alike on both: a sample smoothed from
    // neighbours already smoothed would carry it further after the spike than before it.
    std::vector<CameraPose> poses(41);
    poses[20].framing = 2;
    const auto smoothed = smoothCameraTrack(poses, poses.size());
    for (size_t d = 1; d <= 6; ++d) {
        EXPECT_GT(smoothed[20 + d].framing, 1) << d;
        // The spread is equal on both sides at every distance, as each output reads only the
        // unsmoothed input.
        EXPECT_EQ(smoothed[20 + d].framing, smoothed[20 - d].framing) << d;
        EXPECT_EQ(smoothed[20 + d].target, smoothed[20 - d].target) << d;
    }
    for (size_t d = 7; d <= 20; ++d) EXPECT_EQ(smoothed[20 + d].framing, 1) << d;
}

TEST(CameraTrackBuildTest, GivenStorageIsFilledUnlessItIsFarLargerThanTheTrack) {
    const size_t n = cameraSampleCount(4.0);
    const auto segments = std::vector{segment(0.5, 3.5, {0.3f, 0.7f})};
    const auto fresh = buildCameraTrack(segments, n, false, CameraEase::smooth, kStep, 28);
    struct Case {
        size_t capacity;
        bool reused;
    };
    // Storage whose capacity lies between n + 1 and 2n is kept and overwritten with the same poses
    // as a fresh build. Smaller or much larger storage is replaced by a vector of exactly n.
    for (const Case c : {Case{n / 2, false}, Case{n + 1, true}, Case{2 * n, true}, Case{2 * n + 2, false}}) {
        // Filled with unusual values so that any stale field left behind would break the equality.
        std::vector<CameraPose> storage(c.capacity, CameraPose{{0.9f, 0.1f}, 7, 7, 7, 90, 5, 1});
        const auto poses = buildCameraTrack(segments, n, false, CameraEase::smooth, kStep, 28, std::move(storage));
        EXPECT_EQ(poses, fresh) << c.capacity;
        EXPECT_EQ(poses.capacity(), c.reused ? c.capacity : n) << c.capacity;
    }
}

TEST(CameraTrackBuildTest, ALevelBelowOneStaysCentredAndShowsTheWholePicture) {
    // A hand-edited level of 0.5 makes the view twice the picture: the bounds [1, 0] of its centre cross, and
    // the view stays centred on the picture in every stage.
    size_t n = cameraSampleCount(4.0);
    auto segments = std::vector{segment(0.5, 3.5, {0.3f, 0.7f}, 0.5)};
    auto poses = buildCameraTrack(segments, n, true, CameraEase::smooth, kStep, 28);
    // Level 0.5 is stored as framing 0.5. With the view larger than the picture, the allowed range
    // for its centre is empty, and the target sits at 0.5.
    EXPECT_EQ(poses[120].framing, 0.5);
    EXPECT_EQ(poses[120].target, (Float2{0.5f, 0.5f}));
    EXPECT_EQ(poses[40].target, (Float2{0.5f, 0.5f}));  // zooming out past the full frame, still centred
    poses = smoothCameraTrack(poses, n);
    EXPECT_EQ(poses[120].target, (Float2{0.5f, 0.5f}));
    // An empty cursor track, then a tilt of 12 and 6 degrees: neither stage may move the target or
    // produce a non-finite value.
    poses = applyCursorFollow(poses, segments, CursorTrack{}, n, kStep, true, CameraEase::smooth);
    poses = applyPerspective(poses, n, true, 12, 6, 0);
    for (const CameraPose& p : poses) {
        ASSERT_TRUE(std::isfinite(p.framing) && std::isfinite(p.yaw) && std::isfinite(p.pitch));
        EXPECT_NEAR(p.target.x, 0.5f, 1e-6f);
        EXPECT_NEAR(p.target.y, 0.5f, 1e-6f);
    }
    EXPECT_EQ(poses[120].yaw, 0);  // below framing 1 there is no tilt

    // Drawn, the pose is limited to framing 1 and fills the output with the whole picture.
    auto fill = poses[120].clamped(16.0 / 9).solveFill(16.0 / 9, 16.0 / 9);
    ASSERT_TRUE(fill);
    auto corners = fill->pose.projectedFrameCorners(fill->distance, 16.0 / 9, 16.0 / 9);
    ASSERT_TRUE(corners);
    // Corner 0 sits on the left edge and corner 2 on the bottom edge, so the output spans the
    // whole picture.
    EXPECT_NEAR((*corners)[0].x, 0, 1e-4f);
    EXPECT_NEAR((*corners)[2].y, 1, 1e-4f);
}

TEST(CameraTrackBuildTest, PoseLookupInterpolatesAndNeverExtrapolates) {
    CameraTrack track;
    CameraPose a, b, c;
    a.target = {0.2f, 0.2f};
    b.target = {0.4f, 0.6f};
    b.framing = 3;
    b.yaw = 10;
    b.fov = 50;
    b.motionBlur = 0.3;
    c.framing = 2;
    track.samples = {a, b, c};

    CameraPose mid = track.pose(0.5 * kStep);
    EXPECT_NEAR(mid.target.x, 0.3f, 1e-6f);
    EXPECT_NEAR(mid.target.y, 0.4f, 1e-6f);
    // Halfway between samples 0 and 1, target, framing and yaw are linear blends: framing (1 + 3)
    // / 2 = 2 and yaw 10 / 2 = 5.
    EXPECT_DOUBLE_EQ(mid.framing, 2);
    EXPECT_DOUBLE_EQ(mid.yaw, 5);
    EXPECT_EQ(mid.fov, 28);  // fov and motion blur come from the earlier sample
    EXPECT_EQ(mid.motionBlur, 0);
    EXPECT_EQ(track.pose(1.5 * kStep).fov, 50);

    const double inf = std::numeric_limits<double>::infinity();
    // Times before the first sample, and NaN, return the first sample, while times at or past the
    // last return the last. An empty track returns a default pose.
    EXPECT_EQ(track.pose(-0.5 * kStep), a);  // just before t0: the first sample, not an extrapolation
    EXPECT_EQ(track.pose(-100), a);
    EXPECT_EQ(track.pose(-inf), a);
    EXPECT_EQ(track.pose(std::nan("")), a);
    EXPECT_EQ(track.pose(2 * kStep), c);
    EXPECT_EQ(track.pose(1e300), c);
    EXPECT_EQ(track.pose(inf), c);
    EXPECT_EQ(CameraTrack{}.pose(1.0), CameraPose{});
}

TEST(CameraTrackBuildTest, PathIsEmptyWithoutTakingPartSegments) {
    CursorTrack cursor;
    Camera3DSettings flat;
    ZoomSegment disabled = segment(1, 3);
    disabled.enabled = false;
    ZoomSegment tiny = segment(1, 1.005);
    // A disabled segment and one lasting 5 ms both drop out, leaving nothing to sample.
    EXPECT_TRUE(buildCameraPath({disabled, tiny}, cursor, 10, flat, CameraEase::smooth).samples.empty());
    EXPECT_TRUE(buildCameraPath({segment(1, 3)}, cursor, 0, flat, CameraEase::smooth).samples.empty());
    CameraTrack track = buildCameraPath({segment(4, 6), segment(1, 3)}, cursor, 10, flat, CameraEase::smooth);
    // 10 s gives 600 + 2 samples, starting at t0 = 0 with the 1/60 s step, even though the
    // segments arrive out of order.
    EXPECT_EQ(track.samples.size(), 602u);
    EXPECT_EQ(track.step, kStep);
    EXPECT_EQ(track.t0, 0);
    // cameraSegments puts the earlier-starting segment first.
    EXPECT_EQ(cameraSegments({segment(4, 6), disabled, segment(1, 3)}).front().start, 1);
}

}  // namespace
}  // namespace tavix
