#include "render/CameraMVP.h"
#include "render/FramePass.h"
#include "render/support/RenderFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavix {
namespace {

Matrix4f flatMVP(Float2 target, double framing) {
    const std::optional<Matrix4f> mvp =
        makeMVP(testing::poseAt(target, framing), {0, 0}, {1, 1}, 16.0 / 9.0, 16.0 / 9.0);
    EXPECT_TRUE(mvp);
    return mvp.value_or(Matrix4f::identity());
}

TEST(FrameSmearTest, TheLongestSmearIsTheFarthestMoveScaledByTheBlur) {
    struct Case {
        const char* name;
        Float2 target;
        double framing;
        Float2 previousTarget;
        double previousFraming;
        double blur;
        double smearPx;
    };
    // A 1920x1080 output; at framing f the picture is drawn f times the output's size around the target.
    const Case cases[] = {
        {"unmoved", {0.5f, 0.5f}, 2, {0.5f, 0.5f}, 2, 1, 0},
        {"panned 1 % of the picture at framing 2, half blur",
         {0.5f, 0.5f},
         2,
         {0.49f, 0.5f},
         2,
         0.5,
         0.5 * 2 * 0.01 * 1920},
        // Zooming in from 1 to 1.1: a corner of the output moves 5 % of the output each way.
        {"zoomed in, corners farthest", {0.5f, 0.5f}, 1.1, {0.5f, 0.5f}, 1, 1, std::hypot(0.05 * 1920, 0.05 * 1080)},
        {"no blur", {0.5f, 0.5f}, 2, {0.4f, 0.5f}, 1.2, 0, 0},
    };
    for (const Case& c : cases) {
        const double smear = largestSmearPx(flatMVP(c.target, c.framing), flatMVP(c.previousTarget, c.previousFraming),
                                            c.blur, 1920, 1080);
        EXPECT_NEAR(smear, c.smearPx, 0.05 + c.smearPx * 1e-3) << c.name;
    }
    // A camera nudged by a fraction of a pixel leaves every pixel with the still picture's one sample.
    EXPECT_LT(largestSmearPx(flatMVP({0.5f, 0.5f}, 2), flatMVP({0.5001f, 0.5f}, 2), 1, 1920, 1080), kSubPixelSmearPx);
}

}  // namespace
}  // namespace tavix
