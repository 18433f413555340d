/*
 * Checks the durations and easing curves of the motion tokens, sampling each curve with
 * valueForProgress. Hover and quick share one cubic ease-out. The spring's overshoot, peak time
 * and settle time are compared with the closed-form values for an under-damped spring built from
 * Motion::kSpring. The sweep shine's travel is checked for its fast–slow–fast speed profile and
 * its band width rule.
 */
#include "editor/look/Motion.h"
#include "editor/look/SweepShineLook.h"

#include <QPointF>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace tavix::look {
namespace {

// 10001 samples resolve the spring's peak to a ten-thousandth of its duration, under 0.05 ms at
// about 477 ms.
constexpr int kSamples = 10000;

TEST(MotionCurvesTest, HoverAndQuickEaseOutOverTheirDurations) {
    const Motion motion;
    EXPECT_EQ(motion.hover()->durationMs(), 160);
    EXPECT_EQ(motion.quick()->durationMs(), 120);
    for (const MotionToken* token : {motion.hover(), motion.quick()}) {
        const QEasingCurve curve = token->easing();
        ASSERT_EQ(curve.type(), QEasingCurve::BezierSpline);
        // toCubicSpline gives, per segment, the first control point, the second control point and
        // the end point. This is a single segment with controls (0, 0) and (0.58, 1), the CSS
        // ease-out.
        EXPECT_EQ(curve.toCubicSpline(), (QList<QPointF>{{0, 0}, {0.58, 1}, {1, 1}}));
        // Ease-out: ahead of linear everywhere inside, so the motion starts fast and lands gently.
        for (double t : {0.1, 0.5, 0.9}) EXPECT_GT(curve.valueForProgress(t), t) << t;
    }
}

TEST(MotionCurvesTest, SpringRisesOvershootsByUnderOnePercentAndEndsExactlyAtOne) {
    const Motion motion;
    const QEasingCurve curve = motion.spring()->easing();
    EXPECT_EQ(curve.valueForProgress(0), 0);
    EXPECT_EQ(curve.valueForProgress(1), 1);
    std::vector<double> values;
    for (int i = 0; i <= kSamples; ++i) values.push_back(curve.valueForProgress(double(i) / kSamples));
    const auto peak = std::max_element(values.begin(), values.end());
    // Non-decreasing over every sample before the peak; a dip before the overshoot fails.
    EXPECT_TRUE(std::is_sorted(values.begin(), peak)) << "it rises without a pause up to its overshoot";
    // An under-damped spring of fraction ζ = 0.86 overshoots by exp(-ζπ/√(1-ζ²)), about 0.5 %, half a
    // damped period after the release: 0.34 s / (2√(1-ζ²)) = 0.333 s.
    const DampedSpring spring = Motion::kSpring;
    const double root = std::sqrt(1 - spring.dampingFraction * spring.dampingFraction);
    EXPECT_GT(*peak, 1.0);
    EXPECT_LT(*peak, 1.01);
    // With ζ = 0.86, √(1 − ζ²) ≈ 0.510 and ζπ / 0.510 ≈ 5.29, so the expected overshoot is
    // exp(−5.29) ≈ 0.0050.
    EXPECT_NEAR(*peak - 1, std::exp(-spring.dampingFraction * std::numbers::pi / root), 0.001);
    // The peak's index divided by kSamples is its progress; multiplied by the duration in
    // milliseconds and divided by 1000, it gives seconds. For example, index 6981 at 477 ms gives
    // 0.333 s.
    const double peakSeconds = double(peak - values.begin()) / kSamples * motion.spring()->durationMs() / 1000;
    // 0.34 / (2 × 0.510) ≈ 0.333 s, with a 5 ms tolerance.
    EXPECT_NEAR(peakSeconds, spring.response / (2 * root), 0.005);
}

TEST(MotionCurvesTest, SpringLastsUntilItsSwingIsInvisible) {
    // The swing decays as exp(-ζ · 2π/0.34 s · t) = exp(-15.9 t) and stays under a thousandth from ~0.48 s.
    const Motion motion;
    // The settle duration may be off by up to 5 ms either way from 477 ms.
    EXPECT_NEAR(motion.spring()->durationMs(), 477, 5);
    const DampedSpring spring = Motion::kSpring;
    const double settle = spring.settleSeconds(Motion::kSpringSettleTolerance);
    // Steps through one second past the settle time at 1 ms intervals. ASSERT stops at the first
    // sample whose swing exceeds the tolerance, instead of reporting up to a thousand failures.
    for (double t = settle; t < settle + 1; t += 0.001)
        ASSERT_LE(std::abs(1 - spring.position(t)), Motion::kSpringSettleTolerance) << t;
}

TEST(MotionCurvesTest, SweepRunsFastAtBothEndsAndSlowlyThroughTheMiddle) {
    const SweepShineLook look;
    EXPECT_EQ(look.travel()->durationMs(), 900);
    const QEasingCurve curve = look.travel()->easing();
    EXPECT_EQ(curve.valueForProgress(0), 0);
    EXPECT_EQ(curve.valueForProgress(1), 1);
    EXPECT_NEAR(curve.valueForProgress(0.5), 0.5, 1e-3);  // the two control points mirror each other
    constexpr double kStep = 0.02;
    // Forward difference over 0.02 of progress; a value of 2 means the curve moves at twice the
    // average rate.
    const auto speed = [&](double t) {
        return (curve.valueForProgress(t + kStep) - curve.valueForProgress(t)) / kStep;
    };
    // Both ends must move faster than twice the average rate, and the middle slower than half of
    // it.
    EXPECT_GT(speed(0), 2);
    EXPECT_GT(speed(1 - kStep), 2);
    EXPECT_LT(speed(0.5 - kStep / 2), 0.5);
}

TEST(MotionCurvesTest, SweepBandIsFortyPointsOrFourTenthsOfTheView) {
    struct BandCase {
        double viewWidth, bandWidth;
    };
    // The band is never narrower than 40 and becomes 0.4 × view once that is larger. Views 0 and
    // 60 give 40, 100 gives 40 exactly, 101 gives 40.4 and 200 gives 80.
    for (auto [view, band] : std::array<BandCase, 5>{{{0, 40}, {60, 40}, {100, 40}, {101, 40.4}, {200, 80}}})
        EXPECT_DOUBLE_EQ(SweepShineLook::bandWidth(view), band) << view;
}

}  // namespace
}  // namespace tavix::look
