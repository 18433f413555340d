/*
 * Exercises the camera-motion measures by feeding them a CameraPathProbe whose framing, viewport
 * and pointer are plain lambdas of time. stillProbe builds a probe that never moves, and segment
 * builds zoom segments with default ease lengths. leftEdgeSteps and pushIn script viewport motion
 * at 60 frames per second. Because each expected value is fixed by construction, most tests check
 * it on both sides of a threshold. Segment timing matters throughout: the push-in window runs from
 * start to start + easeIn and the pull-back window from end − easeOut to end.
 */
#include "cli/CameraMotionCriteria.h"

#include "model/effects/CameraPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tavix::cli {
namespace {

// A probe that shows the whole picture at framing 1 with the pointer in the middle; tests replace
// the parts they examine.
CameraPathProbe stillProbe(double duration, std::vector<ZoomSegment> segments = {}) {
    CameraPathProbe probe;
    probe.duration = duration;
    probe.segments = std::move(segments);
    probe.framingAt = [](double) { return 1.0; };
    probe.viewportAt = [](double) { return Viewport{}; };
    probe.pointerAt = [](double) { return Float2{0.5f, 0.5f}; };
    return probe;
}

// With the defaults, segment(1, 3) arrives at 1.45 and pulls back over [2.45, 3].
ZoomSegment segment(double start, double end, double easeIn = 0.45, double easeOut = 0.55) {
    ZoomSegment s;
    s.start = start;
    s.end = end;
    s.easeIn = easeIn;
    s.easeOut = easeOut;
    return s;
}

// Frames elapsed since `from` at 60 per second, rounded to the nearest whole frame so float error
// in t cannot drop a frame. It is negative before `from`. For example, t = 1.5 and from = 1 give
// 30.
long frameIndex(double t, double from) { return std::lround((t - from) * 60); }

// A viewport whose left edge takes the given values frame by frame from `from` on (then stays).
std::function<Viewport(double)> leftEdgeSteps(double from, std::vector<double> steps) {
    // Adds the first frameIndex steps to 0.2. Before `from` the index is at most 0, so nothing is
    // added. After the last step the edge stays put. Steps {0.002, −0.002} give 0.202 at frame 1
    // and 0.2 at frame 2. The right and bottom edges stay at 0.8.
    return [from, steps](double t) {
        double x = 0.2;
        for (long k = 0; k < frameIndex(t, from) && k < long(steps.size()); ++k) x += steps[size_t(k)];
        return Viewport{{float(x), 0.2f}, {0.8f, 0.8f}};
    };
}

TEST(CameraMotionCriteriaTest, ZoomChangeWithinHalfASecondFailsOnlyAboveItsThreshold) {
    // The framing jumps from 1 to peak at t = 1, so the largest change between half-second samples
    // is peak − 1. A change of 1.3 passes and 1.31 fails.
    for (auto [peak, fails] : std::vector<std::pair<double, bool>>{{2.3, false}, {2.31, true}}) {
        CameraPathProbe probe = stillProbe(3);
        probe.framingAt = [peak](double t) { return t >= 1 ? peak : 1.0; };
        const ZoomChangeMeasure measure = measureZoomChange(probe);
        EXPECT_NEAR(measure.largest, peak - 1, 1e-12);
        EXPECT_EQ(measure.fails(), fails) << peak;
        EXPECT_EQ(measure.samples.size(), 7u);  // 0, 0.5, … 3.0: the end sample is taken
    }
}

TEST(CameraMotionCriteriaTest, CameraSpeedAndSpeedJumpAreMeasuredPerFrame) {
    for (auto [perFrame, fails] : std::vector<std::pair<double, bool>>{{0.059, false}, {0.061, true}}) {
        CameraPathProbe probe = stillProbe(2);
        // Still until 1 s, then moving right by perFrame picture widths per frame for 10 frames.
        probe.viewportAt = [perFrame](double t) {
            // The clamp holds x at 0.05 before t = 1 and stops the motion after 10 frames. The
            // per-frame speed is therefore exactly perFrame, and 0.059 passes while 0.061 fails.
            const float x = float(0.05 + perFrame * std::clamp(double(frameIndex(t, 1.0)), 0.0, 10.0));
            return Viewport{{x, 0.1f}, {x + 0.3f, 0.4f}};
        };
        const CameraSpeedMeasure measure = measureCameraSpeed(probe);
        EXPECT_NEAR(measure.speed.value, perFrame, 1e-6);
        EXPECT_EQ(measure.fails(), fails) << perFrame;
        // The speed goes from 0 to perFrame in one frame, so the jump also equals perFrame.
        EXPECT_TRUE(measure.jumpFlagged());  // starting from rest is a hard cut
        EXPECT_NEAR(measure.jump.value, perFrame, 1e-6);
    }
    CameraPathProbe gentle = stillProbe(2);
    // x_k = 0.001·k(k+1)/2, so the move from frame k−1 to frame k is 0.001·k. The speed grows by
    // only 0.001 each frame; for k = 3 the step is 0.003.
    gentle.viewportAt = [](double t) {  // speeding up by 0.001 per frame: no hard cut
        const double k = double(frameIndex(t, 0));
        const float x = float(0.001 * k * (k + 1) / 2);
        return Viewport{{x, 0}, {x + 0.3f, 0.3f}};
    };
    EXPECT_FALSE(measureCameraSpeed(gentle).jumpFlagged());
}

TEST(CameraMotionCriteriaTest, EdgeReversalsIgnoreTinyMovesAndFailAboveThree) {
    struct ReversalCase {
        std::vector<double> steps;
        int count;
    };
    // Each case places its moves one per frame from t = 1. The last three cases count reversals
    // between ±0.002 moves. In the first case the 0.00005 move is below the size that counts, so
    // only the reversal after 0.002 registers.
    const std::vector<ReversalCase> cases{
        {{0.002, 0.00005, -0.002}, 1},  // the tiny move neither counts nor clears the direction
        {{0.002, -0.002, 0.002}, 2},
        {{0.002, -0.002, 0.002, -0.002}, 3},
        {{0.002, -0.002, 0.002, -0.002, 0.002}, 4},
    };
    for (const auto& c : cases) {
        // The five frames of steps (0.083 s) all fall inside the push-in window [1, 1.45].
        CameraPathProbe probe = stillProbe(5, {segment(1, 3)});
        probe.viewportAt = leftEdgeSteps(1, c.steps);
        const EdgeReversalMeasure measure = measureEdgeReversals(probe, EaseWindow::pushIn);
        EXPECT_EQ(measure.count, c.count) << c.steps.size();
        EXPECT_EQ(measure.fails(), c.count > kMaxEdgeReversals);
        EXPECT_NEAR(measure.largest.value, 0.002, 1e-6);
    }
    // The same moves inside the pull-back window [end − easeOut, end].
    CameraPathProbe pullBack = stillProbe(5, {segment(1, 3)});
    // Starts at 2.45, the beginning of the pull-back window, so the moves count there and not in
    // the push-in window.
    pullBack.viewportAt = leftEdgeSteps(3 - 0.55, {0.002, -0.002, 0.002, -0.002, 0.002});
    EXPECT_EQ(measureEdgeReversals(pullBack, EaseWindow::pullBack).count, 4);
    EXPECT_EQ(measureEdgeReversals(pullBack, EaseWindow::pushIn).count, 0);

    // A push-in window of exactly 0.05 s is not examined.
    CameraPathProbe tooShort = stillProbe(5, {segment(0, 3, 0.05)});
    tooShort.viewportAt = leftEdgeSteps(0, {0.002, -0.002, 0.002, -0.002, 0.002});
    EXPECT_EQ(measureEdgeReversals(tooShort, EaseWindow::pushIn).count, 0);
}

// A push-in from the whole picture to the quarter at (0.5, 0.5), with separate progress curves
// for the size and the position.
std::function<Viewport(double)> pushIn(double start, double length, std::function<double(double)> sizeCurve,
                                       std::function<double(double)> originCurve) {
    // u runs from 0 to 1 over `length` seconds. The width shrinks from 1 to 0.5 along sizeCurve
    // while the origin moves from 0 to 0.5 along originCurve. At u = 0.5, a linear size curve
    // gives width 0.75 and a smooth origin curve gives origin 0.25.
    return [=](double t) {
        const double u = std::clamp((t - start) / length, 0.0, 1.0);
        const double width = 1 - 0.5 * sizeCurve(u);
        const double origin = 0.5 * originCurve(u);
        return Viewport{{float(origin), float(origin)}, {float(origin + width), float(origin + width)}};
    };
}

TEST(CameraMotionCriteriaTest, PushZoomSyncFlagsSizeAndPositionOnDifferentCurves) {
    const auto linear = [](double u) { return u; };
    const auto smooth = [](double u) { return u * u * (3 - 2 * u); };
    CameraPathProbe same = stillProbe(4, {segment(1, 3)});
    // Both curves are the same, so size and position stay in step and the deviation is near zero.
    same.viewportAt = pushIn(1, 0.45, smooth, smooth);
    EXPECT_LT(measurePushZoomSync(same).deviation.value, 1e-5);
    EXPECT_FALSE(measurePushZoomSync(same).fails());

    CameraPathProbe apart = stillProbe(4, {segment(1, 3)});
    apart.viewportAt = pushIn(1, 0.45, linear, smooth);
    const PushZoomSyncMeasure measure = measurePushZoomSync(apart);
    EXPECT_TRUE(measure.fails());
    // The worst deviation lies inside the push-in window (1, 1.45).
    EXPECT_GT(measure.deviation.time, 1.0);
    EXPECT_LT(measure.deviation.time, 1.45);

    // A 0.15 s push-in is too short to be judged, so the deviation stays exactly 0.
    CameraPathProbe tooShort = stillProbe(4, {segment(0, 3, 0.15)});
    tooShort.viewportAt = pushIn(0, 0.15, linear, smooth);
    EXPECT_EQ(measurePushZoomSync(tooShort).deviation.value, 0);
}

TEST(CameraMotionCriteriaTest, SettleAfterArrivalMeasuresFromJustBeforeArrival) {
    for (auto [drift, fails] : std::vector<std::pair<double, bool>>{{0.029, false}, {0.031, true}}) {
        CameraPathProbe probe = stillProbe(5, {segment(1, 3)});
        probe.viewportAt = [drift](double t) {
            // The viewport shifts by `drift` 0.2 s after arrival at 1.45, so the displacement
            // equals the drift. 0.029 passes and 0.031 fails.
            const float x = float(0.25 + (t > 1.45 + 0.2 ? drift : 0));
            return Viewport{{x, 0.25f}, {x + 0.5f, 0.75f}};
        };
        const SettleMeasure measure = measureSettleAfterArrival(probe);
        EXPECT_NEAR(measure.displacement.value, drift, 1e-6);
        EXPECT_EQ(measure.fails(), fails);
    }
    // Segments that do not follow the cursor, or end within 0.3 s of arriving, are not judged.
    ZoomSegment still = segment(1, 3);
    still.followCursor = false;
    // The first segment does not follow the cursor. The second arrives at 3.45 and ends 0.25 s
    // later. Although the viewport moves all the time, neither segment is judged.
    CameraPathProbe probe = stillProbe(5, {still, segment(3, 3.7)});
    probe.viewportAt = [](double t) { return Viewport{{float(t / 10), 0}, {1, 1}}; };
    EXPECT_EQ(measureSettleAfterArrival(probe).displacement.value, 0);
}

TEST(CameraMotionCriteriaTest, ManualRestoreFailsWhenTheResetEndsZoomedIn) {
    for (auto [framing, fails] : std::vector<std::pair<double, bool>>{{1.05, false}, {1.06, true}}) {
        ZoomSegment reset = segment(1, 3);
        reset.endsWithExplicitReset = true;
        CameraPathProbe probe = stillProbe(2.5, {reset, segment(4, 6)});
        // The duration of 2.5 cuts the reset segment short of its end at 3, so the framing is read
        // at t = 2.5. A framing of 1.05 passes and 1.06 fails. The second segment lies past the
        // duration.
        probe.framingAt = [framing](double t) { return t == 2.5 ? framing : 2.0; };  // judged at min(end, D)
        const ManualRestoreMeasure measure = measureManualRestore(probe);
        EXPECT_EQ(measure.resetSegments, 1);
        EXPECT_EQ(measure.fails(), fails);
        EXPECT_EQ(measure.worstEnd, fails ? 3 : 0);
    }
    // A segment without an explicit reset is not counted as a reset segment.
    EXPECT_EQ(measureManualRestore(stillProbe(5, {segment(1, 3)})).resetSegments, 0);
}

TEST(CameraMotionCriteriaTest, PointerOutsideCountsAsGlideEarlyAndAsTrackingLater) {
    // Arrival at 1.45; the viewport is the centre half; the pointer leaves it to the right once.
    for (auto [leaveAt, tracking, glide] : std::vector<std::tuple<double, int, int>>{{1.65, 0, 1}, {1.75, 1, 0}}) {
        CameraPathProbe probe = stillProbe(5, {segment(1, 4)});
        probe.viewportAt = [](double) { return Viewport{{0.25f, 0.25f}, {0.75f, 0.75f}}; };
        probe.pointerAt = [leaveAt](double t) {
            return std::abs(t - leaveAt) < 0.5 / 60 ? Float2{0.8f, 0.5f} : Float2{0.5f, 0.5f};
        };
        const PointerMeasure measure = measurePointerInViewport(probe);
        EXPECT_EQ(measure.trackingOutside, tracking) << leaveAt;
        EXPECT_EQ(measure.glideOutside, glide) << leaveAt;
        EXPECT_EQ(measure.lostPointer(), tracking > 0);
        EXPECT_NEAR(measure.offCentre.value, 0.6, 1e-6);  // (0.8 − 0.25) ÷ 0.5 − 0.5
        EXPECT_EQ(measure.movingZoneFrames, 1);
        // (3.45 − 1.45) × 60 + 1 = 121 frames.
        EXPECT_EQ(measure.countedFrames, 121);  // 1.45 … 3.45 (= end − easeOut), both ends taken
    }
}

TEST(CameraMotionCriteriaTest, PointerAxisTouchingThePictureEdgeIsNotJudged) {
    CameraPathProbe probe = stillProbe(5, {segment(1, 4)});
    // The viewport touches the left picture edge, so the horizontal axis is not judged and a
    // pointer at x 0.6 is not counted as outside.
    probe.viewportAt = [](double) { return Viewport{{0.0f, 0.25f}, {0.5f, 0.75f}}; };  // touches the left edge
    probe.pointerAt = [](double) { return Float2{0.6f, 0.7f}; };  // right of the view, inside vertically
    PointerMeasure measure = measurePointerInViewport(probe);
    EXPECT_EQ(measure.trackingOutside, 0);
    EXPECT_NEAR(measure.offCentre.value, 0.4, 1e-6);  // only the vertical axis: (0.7 − 0.25) ÷ 0.5 − 0.5
    EXPECT_FALSE(measure.nearEdge());

    // (0.7399 − 0.25) ÷ 0.5 − 0.5 = 0.4798 is not near the edge, while 0.7401 gives 0.4802 and is.
    // The threshold lies between the two.
    probe.pointerAt = [](double) { return Float2{0.6f, 0.7399f}; };
    EXPECT_NEAR(measurePointerInViewport(probe).offCentre.value, 0.4798, 1e-4);
    EXPECT_FALSE(measurePointerInViewport(probe).nearEdge());
    probe.pointerAt = [](double) { return Float2{0.6f, 0.7401f}; };
    EXPECT_TRUE(measurePointerInViewport(probe).nearEdge());
}

TEST(CameraMotionCriteriaTest, UnsolvablePosesShowTheWholePictureAndJudgeNothing) {
    // Even a pointer far outside the picture counts nothing, while frames are still counted.
    CameraPathProbe probe = stillProbe(4, {segment(1, 3)});  // every viewport is the whole picture
    probe.pointerAt = [](double) { return Float2{2.0f, -1.0f}; };
    EXPECT_EQ(measureCameraSpeed(probe).speed.value, 0);
    EXPECT_EQ(measureEdgeReversals(probe, EaseWindow::pushIn).count, 0);
    EXPECT_EQ(measureSettleAfterArrival(probe).displacement.value, 0);
    const PointerMeasure pointer = measurePointerInViewport(probe);
    EXPECT_GT(pointer.countedFrames, 0);
    EXPECT_EQ(pointer.trackingOutside + pointer.glideOutside, 0);
    EXPECT_EQ(pointer.offCentre.value, 0);
}

TEST(CameraMotionCriteriaTest, AHugeDurationFromADamagedFileStopsWhereTheCameraTrackStops) {
    // The measures stop at kMaxCameraTrackDuration: samples every 0.5 s plus the end one, and at
    // most that many seconds of 60 fps frames. A NaN duration gives no samples at all.
    CameraPathProbe probe = stillProbe(1e300, {segment(1, 1e300)});
    EXPECT_EQ(measureZoomChange(probe).samples.size(), size_t(kMaxCameraTrackDuration / 0.5) + 1);
    EXPECT_LT(measurePointerInViewport(probe).countedFrames, int(kMaxCameraTrackDuration * 60) + 2);
    probe.duration = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(measureZoomChange(probe).samples.empty());
}

}  // namespace
}  // namespace tavix::cli
