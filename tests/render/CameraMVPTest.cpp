/*
 * Checks the camera matrix that makeMVP builds, by sending picture points through
 * projectToOutputUV and comparing the output UV each lands on. Each test starts from a flat pose
 * aimed at a target with a framing factor. Tests then vary the content rectangle, the output and
 * picture aspects, the lens tilt, and an input that cannot be solved. The last two tests pass the
 * same matrices to isDrawnSmallerThanSource and neverSamplesLevelZero.
 */
#include "render/CameraMVP.h"

#include "render/Minification.h"
#include "render/support/RenderFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace tavix {
namespace {

CameraPose flatPose(Float2 target, double framing) { return testing::poseAt(target, framing); }

// A point that fails to project records a test failure. It also comes back as (-1, -1), which lies
// outside every expected UV, so the comparison that follows fails too.
Float2 project(const Matrix4f& mvp, Float2 picturePoint) {
    const std::optional<Float2> uv = projectToOutputUV(picturePoint, mvp);
    EXPECT_TRUE(uv);
    return uv.value_or(Float2{-1, -1});
}

struct ProjectionCase {
    Float2 picturePoint;
    Float2 outputUV;
};

// Each case is checked within 1e-4 in UV units, and the input point is printed so a failing case
// can be told apart.
void expectProjections(const Matrix4f& mvp, const std::vector<ProjectionCase>& cases) {
    for (const ProjectionCase& c : cases) {
        const Float2 uv = project(mvp, c.picturePoint);
        EXPECT_NEAR(uv.x, c.outputUV.x, 1e-4) << c.picturePoint.x << "," << c.picturePoint.y;
        EXPECT_NEAR(uv.y, c.outputUV.y, 1e-4) << c.picturePoint.x << "," << c.picturePoint.y;
    }
}

// Most tests give the output and the picture this same aspect, so no side bars enter the expected
// numbers.
constexpr double k16By9 = 16.0 / 9.0;

TEST(CameraMVPTest, FramingOneFillsTheContentRectangle) {
    const auto mvp = makeMVP(flatPose({0.5f, 0.5f}, 1), {0, 0}, {1, 1}, k16By9, k16By9);
    ASSERT_TRUE(mvp);
    expectProjections(*mvp, {{{0, 0}, {0, 0}}, {{1, 0}, {1, 0}}, {{1, 1}, {1, 1}}, {{0.5f, 0.5f}, {0.5f, 0.5f}}});
}

TEST(CameraMVPTest, FramingTwoShowsTheMiddleHalf) {
    // At framing 2 with matching aspects the output corners see (0.25, 0.25) .. (0.75, 0.75).
    const auto mvp = makeMVP(flatPose({0.5f, 0.5f}, 2), {0, 0}, {1, 1}, k16By9, k16By9);
    ASSERT_TRUE(mvp);
    expectProjections(
        *mvp, {{{0.25f, 0.25f}, {0, 0}}, {{0.75f, 0.25f}, {1, 0}}, {{0.75f, 0.75f}, {1, 1}}, {{0.25f, 0.75f}, {0, 1}}});
}

// A picture of aspect 1.6 in a 16:9 output fills the height and 1.6 / 1.778 = 0.9 of the width.
// That leaves 0.05 on each side, so picture x 0 lands at 0.05 and x 1 at 0.95.
TEST(CameraMVPTest, PlacesThePictureInAPillarboxedRectangle) {
    // 2880x1800 into 1920x1080: rectangle origin (0.05, 0), size (0.9, 1).
    const auto mvp = makeMVP(flatPose({0.5f, 0.5f}, 1), {0.05f, 0}, {0.9f, 1}, k16By9, 1.6);
    ASSERT_TRUE(mvp);
    expectProjections(*mvp, {{{0, 0}, {0.05f, 0}}, {{1, 1}, {0.95f, 1}}, {{0.5f, 0.5f}, {0.5f, 0.5f}}});
}

// At framing 2 the view spans half the picture. Centred on (0, 0) it would reach past the edge, so
// the view is expected to sit at (0, 0) .. (0.5, 0.5), with the picture's corner on the output's
// corner.
TEST(CameraMVPTest, AimingAtACornerIsPulledBackInsideThePicture) {
    const auto mvp = makeMVP(flatPose({0, 0}, 2), {0, 0}, {1, 1}, k16By9, k16By9);
    ASSERT_TRUE(mvp);
    expectProjections(*mvp, {{{0, 0}, {0, 0}}, {{0.5f, 0.5f}, {1, 1}}});
}

// With yaw and pitch the picture is no longer a rectangle on screen, so only its corners are
// compared with the rectangle's edges at 0.07 and 0.93.
TEST(CameraMVPTest, TiltedLensStillCoversTheRectangle) {
    CameraPose pose = flatPose({0.5f, 0.5f}, 1.5);
    pose.yaw = 12;
    pose.pitch = 6;
    const auto mvp = makeMVP(pose, {0.07f, 0.07f}, {0.86f, 0.86f}, k16By9, k16By9);
    ASSERT_TRUE(mvp);
    // The picture's corners land outside the rectangle (or on it): nothing behind the picture shows.
    const Float2 topLeft = project(*mvp, {0, 0});
    const Float2 bottomRight = project(*mvp, {1, 1});
    EXPECT_LE(topLeft.x, 0.07f + 1e-4);
    EXPECT_LE(topLeft.y, 0.07f + 1e-4);
    EXPECT_GE(bottomRight.x, 0.93f - 1e-4);
    EXPECT_GE(bottomRight.y, 0.93f - 1e-4);
}

// A NaN field of view stands for a pose with no solution, and makeMVP is expected to return no
// matrix at all.
TEST(CameraMVPTest, APoseThatCannotBeSolvedGivesNoMatrix) {
    CameraPose pose = flatPose({0.5f, 0.5f}, 1);
    pose.fov = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(makeMVP(pose, {0, 0}, {1, 1}, k16By9, k16By9));
}

TEST(CameraMVPTest, MinifiedOnlyWhenDrawnSmallerThanTheSource) {
    struct Case {
        double framing;
        Float2 rectOrigin, rectSize;
        bool minified;
    };
    const std::array<Case, 3> cases{{
        {1, {0, 0}, {1, 1}, false},                 // 1:1
        {1, {0.07f, 0.07f}, {0.86f, 0.86f}, true},  // framed at 86 %
        {1.5, {0.07f, 0.07f}, {0.86f, 0.86f}, false},
    }};
    for (const Case& c : cases) {
        const auto mvp = makeMVP(flatPose({0.5f, 0.5f}, c.framing), c.rectOrigin, c.rectSize, k16By9, k16By9);
        ASSERT_TRUE(mvp);
        EXPECT_EQ(isDrawnSmallerThanSource(*mvp, 1920, 1080, 1920, 1080), c.minified) << c.framing;
    }
}

// True only for a flat pose drawn at half the source size or less. 864 of 1920 is 45 %, but
// zooming twice makes it 90 %. 970 is just over half. Any yaw answers false, however small the
// output.
TEST(CameraMVPTest, LevelZeroNeverSampledOnlyWhenFlatAtHalfTheSizeOrLess) {
    struct Case {
        const char* name;
        double framing;
        double yaw;
        int outputWidth, outputHeight;
        bool levelZeroUnread;
    };
    const std::array<Case, 5> cases{{
        {"the stage at 45 %", 1, 0, 864, 486, true},
        {"zoomed in twice on that stage", 2, 0, 864, 486, false},
        {"just over half", 1, 0, 970, 546, false},
        {"turned through the lens, however small", 1, 15, 320, 180, false},
        {"the picture's own size", 1, 0, 1920, 1080, false},
    }};
    for (const Case& c : cases) {
        CameraPose pose = flatPose({0.5f, 0.5f}, c.framing);
        pose.yaw = c.yaw;
        const auto mvp = makeMVP(pose, {0, 0}, {1, 1}, double(c.outputWidth) / c.outputHeight, k16By9);
        ASSERT_TRUE(mvp);
        EXPECT_EQ(neverSamplesLevelZero(*mvp, 1920, 1080, c.outputWidth, c.outputHeight), c.levelZeroUnread) << c.name;
    }
}

}  // namespace
}  // namespace tavix
