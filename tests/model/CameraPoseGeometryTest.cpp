/*
 * Tests the geometry of CameraPose: a tilt limit that shrinks as the field of view widens,
 * clamping of every field, the view and projection matrices and their inverse, and the fill solve
 * that moves the target or the camera distance until the output sees only picture. The usual path
 * is clamped, then solveFill, then projectedFrameCorners or a model-view-projection matrix passed
 * to projectToOutputUV. The tests check that every step keeps the picture covering the output.
 */
#include "model/effects/CameraPose.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

namespace tavix {
namespace {

constexpr double kWide = 16.0 / 9;

CameraPose poseOf(double yaw, double pitch, double fov, double framing = 1) {
    CameraPose p;
    p.yaw = yaw;
    p.pitch = pitch;
    p.fov = fov;
    p.framing = framing;
    return p;
}

// Total angle between the tilted view axis and straight ahead, acos(cos yaw * cos pitch). For yaw
// 30 and pitch 30 that is acos(0.75), about 41.4 degrees.
double combinedTilt(const CameraPose& p) {
    double k = std::numbers::pi / 180;
    return std::acos(std::cos(p.yaw * k) * std::cos(p.pitch * k)) / k;
}

// True when all four projected output corners lie on the picture's unit square, so the output
// shows nothing beyond the picture; tolerance absorbs rounding at the edges.
bool covers(const std::array<Float2, 4>& corners, float tolerance = 0) {
    for (Float2 c : corners)
        if (std::min({c.x, 1 - c.x, c.y, 1 - c.y}) < -tolerance) return false;
    return true;
}

TEST(CameraPoseGeometryTest, TiltLimitDependsOnTheFieldOfView) {
    EXPECT_NEAR(CameraPose::tiltLimit(28, kWide), 55.0, 0.1);
    EXPECT_NEAR(CameraPose::tiltLimit(70, kWide), 27.0, 0.1);
    EXPECT_EQ(CameraPose::tiltLimit(170, kWide), 6);  // never below 6 degrees
}

TEST(CameraPoseGeometryTest, ClampingShrinksTheTiltKeepingItsDirection) {
    CameraPose narrow = poseOf(30, 30, 28).clamped(kWide);
    EXPECT_EQ(narrow.yaw, 30);  // 41.4 degrees is inside the limit
    EXPECT_EQ(narrow.pitch, 30);

    // At fov 70 the limit is 27 degrees, so both angles shrink equally to about 19.3: cos(19.3)^2
    // is about 0.891, whose arccos is 27.
    CameraPose wide = poseOf(30, 30, 70).clamped(kWide);
    EXPECT_NEAR(wide.yaw, 19.3, 0.05);
    EXPECT_DOUBLE_EQ(wide.yaw, wide.pitch);
    EXPECT_NEAR(combinedTilt(wide), CameraPose::tiltLimit(70, kWide), 1e-6);
}

TEST(CameraPoseGeometryTest, ClampingLimitsEveryField) {
    CameraPose p;
    p.target = {2.0f, -1.0f};
    p.yaw = 60;
    p.pitch = -50;
    p.roll = 20;
    p.fov = 5;
    p.framing = 8;
    p.motionBlur = 3;
    CameraPose c = p.clamped(kWide);
    // The target may leave the picture by at most half a unit on each side, [-0.5, 1.5], while
    // motion blur passes through unchanged.
    EXPECT_EQ(c.target, (Float2{1.5f, -0.5f}));
    EXPECT_EQ(c.fov, 12);
    EXPECT_EQ(c.framing, 6);
    EXPECT_EQ(c.roll, 15);
    EXPECT_EQ(c.motionBlur, 3);
    EXPECT_LE(std::abs(c.yaw), 45);
    EXPECT_LE(std::abs(c.pitch), 35);
    p.framing = 0.2;
    p.roll = -40;
    EXPECT_EQ(p.clamped(kWide).framing, 1);
    EXPECT_EQ(p.clamped(kWide).roll, -15);
}

TEST(CameraPoseGeometryTest, ClampingTwiceChangesNothing) {
    for (double yaw : {0, 6, 12, -12, 30, -30, 45, -45})
        for (double pitch : {0, 3, 6, -6, 14, -14, 35, -35})
            for (double fov : {18, 28, 45, 65}) {
                CameraPose once = poseOf(yaw, pitch, fov).clamped(kWide);
                CameraPose twice = once.clamped(kWide);
                EXPECT_NEAR(twice.yaw, once.yaw, 1e-9) << yaw << " " << pitch << " " << fov;
                EXPECT_NEAR(twice.pitch, once.pitch, 1e-9) << yaw << " " << pitch << " " << fov;
            }
}

TEST(CameraPoseGeometryTest, ATinyRollIsNoRoll) {
    CameraPose tiny = poseOf(10, 5, 28);
    tiny.roll = 1e-10;
    // Exact matrix equality: a roll this small must give the same matrix as zero roll, while 10
    // degrees must change it.
    EXPECT_EQ(tiny.viewMatrix(2, kWide), poseOf(10, 5, 28).viewMatrix(2, kWide));
    CameraPose rolled = tiny;
    rolled.roll = 10;
    EXPECT_NE(rolled.viewMatrix(2, kWide), poseOf(10, 5, 28).viewMatrix(2, kWide));
}

TEST(CameraPoseGeometryTest, ViewMatrixPlacesTheEyeAtTheOrbitDistance) {
    for (double yaw : {0.0, 30.0, -45.0})
        for (double pitch : {0.0, 14.0, -35.0}) {
            CameraPose p = poseOf(yaw, pitch, 28);
            p.target = {0.3f, 0.6f};
            Matrix4d v = p.viewMatrix(3.0, kWide);
            auto inv = inverse(v);
            ASSERT_TRUE(inv);
            // The eye is the camera-space origin mapped back through the inverse view.
            auto eye = *inv * std::array<double, 4>{0, 0, 0, 1};
            // Picture space is centred on the origin, aspect wide and one high, with y flipped:
            // (0.3, 0.6) becomes about (-0.356, -0.1).
            double tx = kWide * (0.3f - 0.5), ty = 0.5 - 0.6f;
            double dist = std::hypot(eye[0] - tx, eye[1] - ty, eye[2]);
            EXPECT_NEAR(dist, 3.0, 1e-9) << yaw << " " << pitch;
            // The target is straight ahead: it maps onto the negative z axis of camera space.
            auto target = v * std::array<double, 4>{tx, ty, 0, 1};
            EXPECT_NEAR(target[0], 0, 1e-9);
            EXPECT_NEAR(target[1], 0, 1e-9);
            EXPECT_NEAR(target[2], -3, 1e-9);
        }
}

TEST(CameraPoseGeometryTest, InverseUndoesTheMatrixAndRefusesSingularOnes) {
    Matrix4d m = cameraProjection(28, kWide) * poseOf(20, -10, 40).viewMatrix(2.5, kWide);
    auto inv = inverse(m);
    ASSERT_TRUE(inv);
    Matrix4d product = m * *inv;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(product.m[c][r], c == r ? 1 : 0, 1e-9);
    // A default-constructed Matrix4d is expected to be singular, so inverse yields nothing.
    EXPECT_FALSE(inverse(Matrix4d{}));
}

TEST(CameraPoseGeometryTest, ProjectionHasTheDocumentedElements) {
    Matrix4d p = cameraProjection(28, 2);
    double c = 1 / std::tan(14 * std::numbers::pi / 180);
    // Horizontal scale is the cotangent of half the fov divided by the aspect; the -1 element
    // sends -z into w for the perspective divide, and m[3][3] is 0.
    EXPECT_DOUBLE_EQ(p.m[0][0], c / 2);
    EXPECT_DOUBLE_EQ(p.m[1][1], c);
    EXPECT_DOUBLE_EQ(p.m[2][2], -1.000020000400008);
    EXPECT_EQ(p.m[2][3], -1);
    EXPECT_DOUBLE_EQ(p.m[3][2], -0.002000040000800016);
    EXPECT_EQ(p.m[3][3], 0);
}

TEST(CameraPoseGeometryTest, FramingTwoSeesTheMiddleHalfAndSolvesUnchanged) {
    CameraPose p = poseOf(0, 0, 28, 2);
    // Distance at which the picture's height of 1 fills the vertical fov, 0.5 / tan(14 degrees),
    // halved for framing 2.
    double d = 0.5 / std::tan(28 * std::numbers::pi / 360) / 2;
    auto corners = p.projectedFrameCorners(d, kWide, kWide);
    ASSERT_TRUE(corners);
    // Corners run top-left, top-right, bottom-right, bottom-left in picture coordinates.
    const std::array<Float2, 4> expected{{{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR((*corners)[i].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR((*corners)[i].y, expected[i].y, 1e-5f) << i;
    }
    auto fill = p.solveFill(kWide, kWide);
    ASSERT_TRUE(fill);
    // A pose that already fills the output comes back from solveFill unchanged.
    EXPECT_EQ(fill->pose, p);
    EXPECT_DOUBLE_EQ(fill->distance, d);
}

TEST(CameraPoseGeometryTest, AimingAtACornerShiftsTheTargetBackInside) {
    CameraPose p = poseOf(0, 0, 28, 2);
    p.target = {0.0f, 1.0f};
    auto fill = p.solveFill(kWide, kWide);
    ASSERT_TRUE(fill);
    // At framing 2 the view is half the picture, so its centre can get no closer to the corner (0,
    // 1) than (0.25, 0.75). Framing is kept and only the target moves.
    EXPECT_NEAR(fill->pose.target.x, 0.25f, 1e-4f);
    EXPECT_NEAR(fill->pose.target.y, 0.75f, 1e-4f);
    EXPECT_EQ(fill->pose.framing, 2);
    auto corners = fill->pose.projectedFrameCorners(fill->distance, kWide, kWide);
    ASSERT_TRUE(corners);
    EXPECT_TRUE(covers(*corners, 1e-5f));
}

TEST(CameraPoseGeometryTest, AWiderOutputPullsTheCameraIn) {
    // A 3:1 output cannot be filled by a 16:9 picture at framing 1: the distance fit moves in until it is.
    CameraPose p = poseOf(0, 0, 28, 1);
    double d = 0.5 / std::tan(28 * std::numbers::pi / 360);
    auto fill = p.solveFill(kWide, 3.0);
    ASSERT_TRUE(fill);
    EXPECT_LT(fill->distance, d);
    // Scaling the distance by 16/9 over 3, about 0.593, makes the visible width match the
    // picture's width while the target stays put.
    EXPECT_NEAR(fill->distance, d * kWide / 3, 1e-6);
    EXPECT_EQ(fill->pose.target, p.target);
    auto corners = fill->pose.projectedFrameCorners(fill->distance, kWide, 3.0);
    ASSERT_TRUE(corners);
    EXPECT_TRUE(covers(*corners));
    EXPECT_EQ(p.fitDistance(kWide, 3.0), fill->distance);
}

TEST(CameraPoseGeometryTest, UnreachablePicturesHaveNoFill) {
    // Aimed at the picture's corner at framing 1 the output always sees past the picture's edge.
    CameraPose corner = poseOf(0, 0, 28, 1);
    corner.target = {0.0f, 0.0f};
    // Both solvers signal failure with an empty result rather than a partial answer.
    EXPECT_FALSE(corner.solveFill(kWide, kWide));
    EXPECT_FALSE(corner.fitDistance(kWide, kWide));
    // Looking along the picture plane: the corner rays miss it.
    EXPECT_FALSE(poseOf(90, 0, 28).projectedFrameCorners(2, kWide, kWide));
}

TEST(CameraPoseGeometryTest, EveryClampedPoseOfTheGridFillsTheOutput) {
    // 768 clamped poses, yaw by pitch by fov by framing, each of which must have a fill whose
    // corners stay on the picture.
    for (double yaw : {0, 6, 12, -12, 30, -30, 45, -45})
        for (double pitch : {0, 3, 6, -6, 14, -14, 35, -35})
            for (double fov : {18, 28, 45, 65})
                for (double framing : {1.0, 2.0, 4.0}) {
                    SCOPED_TRACE(::testing::Message() << yaw << "/" << pitch << "/" << fov << "/" << framing);
                    CameraPose p = poseOf(yaw, pitch, fov, framing).clamped(kWide);
                    auto fill = p.solveFill(kWide, kWide);
                    ASSERT_TRUE(fill);
                    auto corners = fill->pose.projectedFrameCorners(fill->distance, kWide, kWide);
                    ASSERT_TRUE(corners);
                    EXPECT_TRUE(covers(*corners, 1e-4f));
                }
}

TEST(CameraPoseGeometryTest, PicturePointsProjectIntoOutputUV) {
    CameraPose p = poseOf(0, 0, 28, 2);
    auto fill = p.solveFill(kWide, kWide);
    ASSERT_TRUE(fill);
    Matrix4d scale = Matrix4d::identity();
    // Stretches x by the aspect to match the aspect-wide picture plane that the view matrix works
    // in.
    scale.m[0][0] = kWide;
    Matrix4f mvp = toFloat(cameraProjection(p.fov, kWide) * fill->pose.viewMatrix(fill->distance, kWide) * scale);
    struct Case {
        Float2 picture, output;
    };
    const std::array<Case, 3> cases{
        {{{0.5f, 0.5f}, {0.5f, 0.5f}}, {{0.25f, 0.25f}, {0, 0}}, {{0.75f, 0.5f}, {1, 0.5f}}}};
    for (const Case& c : cases) {
        auto uv = projectToOutputUV(c.picture, mvp);
        ASSERT_TRUE(uv);
        EXPECT_NEAR(uv->x, c.output.x, 1e-4f);
        EXPECT_NEAR(uv->y, c.output.y, 1e-4f);
    }
    Matrix4f behind = Matrix4f::identity();
    behind.m[3][3] = -1;  // w = -1 for every point
    // A point with negative w lies behind the camera and gets no UV.
    EXPECT_FALSE(projectToOutputUV({0.5f, 0.5f}, behind));
}

}  // namespace
}  // namespace tavix
