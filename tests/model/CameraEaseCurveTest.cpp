/*
 * Checks the camera ease curves through value(ease, t). Every curve in kAllCameraEases must start
 * at exactly 0, end at 1 and clamp inputs outside [0, 1]. A table of sampled points fixes each
 * curve's shape, and all listed curves except springy must rise without dips on a 200-step grid.
 */
#include "model/effects/CameraEaseCurve.h"

#include <gtest/gtest.h>

#include <array>

namespace tavix {
namespace {

TEST(CameraEaseCurveTest, EveryCurveRunsFromZeroToOneAndClampsItsInput) {
    for (CameraEase ease : kAllCameraEases) {
        SCOPED_TRACE(std::string(rawValue(ease)));
        EXPECT_NEAR(value(ease, 0), 0, 1e-12);
        EXPECT_NEAR(value(ease, 1), 1, 1e-12);
        // EXPECT_EQ, not NEAR: an input below 0 must give bit for bit the value at 0, so the input
        // is clamped before the curve is evaluated.
        EXPECT_EQ(value(ease, -0.5), value(ease, 0));
        EXPECT_EQ(value(ease, 1.7), value(ease, 1));
    }
}

struct EaseCase {
    CameraEase ease;
    double t;
    double expected;
    double tolerance;
};

TEST(CameraEaseCurveTest, CurvesHaveTheirShapes) {
    // Bezier values: y at the parameter where x equals t, solved to full precision.
    const std::array<EaseCase, 12> cases{{
        {CameraEase::linear, 0.3, 0.3, 1e-12},
        {CameraEase::linear, 0.77, 0.77, 1e-12},
        {CameraEase::springy, 0.6, 1.05888, 1e-9},  // overshoots above 1
        {CameraEase::springy, 0.25, 0.758125, 1e-9},
        {CameraEase::smooth, 0.5, 0.5, 1e-9},  // symmetric control points
        {CameraEase::smooth, 0.2, 0.04153548351035057, 1e-9},
        {CameraEase::smooth, 0.8, 0.9584645164896494, 1e-9},
        {CameraEase::cinema, 0.5, 0.5, 1e-9},
        {CameraEase::cinema, 0.2, 0.02573269467974393, 1e-9},  // slower start than smooth
        {CameraEase::snappy, 0.1, 0.4947421020588997, 1e-9},   // half of the move at once
        {CameraEase::snappy, 0.2, 0.7570305313565497, 1e-9},
        {CameraEase::snappy, 0.8, 0.9969947407963936, 1e-9},
    }};
    for (const EaseCase& c : cases)
        EXPECT_NEAR(value(c.ease, c.t), c.expected, c.tolerance) << rawValue(c.ease) << " at " << c.t;
}

TEST(CameraEaseCurveTest, BezierCurvesRiseMonotonically) {
    // Springy is left out because it overshoots past 1 (1.05888 at t = 0.6 in the table above),
    // which the upper bound below would reject.
    for (CameraEase ease : {CameraEase::smooth, CameraEase::snappy, CameraEase::cinema, CameraEase::linear}) {
        double previous = 0;
        for (int i = 1; i <= 200; ++i) {
            double v = value(ease, i / 200.0);
            EXPECT_GE(v, previous - 1e-9) << rawValue(ease) << " at " << i / 200.0;
            EXPECT_LE(v, 1 + 1e-9);
            previous = v;
        }
    }
}

}  // namespace
}  // namespace tavix
