// The picture-in-picture block: the shape's extent on the output for each shape and camera aspect.
#include "render/PiPPass.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

TEST(PiPUniformsTest, RoundedShowsTheWholeCameraPictureAndTheCircleIsRound) {
    PiPSettings pip;
    pip.size = 0.3;
    pip.shape = PiPSettings::Shape::rounded;
    PiPUniforms u = pipUniforms(pip, 1920, 1080, 640, 480);
    EXPECT_NEAR(u.halfExtent[0], 0.1125, 1e-6);
    EXPECT_NEAR(u.halfExtent[1], 0.15, 1e-6);
    EXPECT_FLOAT_EQ(u.cornerRadius, 0.18f);
    EXPECT_NEAR(u.cameraAspect, 4.0 / 3.0, 1e-6);

    pip.shape = PiPSettings::Shape::circle;
    u = pipUniforms(pip, 1920, 1080, 640, 480);
    EXPECT_NEAR(u.halfExtent[0], 0.084375, 1e-6);
    EXPECT_NEAR(u.halfExtent[1], 0.15, 1e-6);
    EXPECT_FLOAT_EQ(u.cornerRadius, 0.5f);
}

TEST(PiPUniformsTest, CopiesTheSettingsAndGuardsEmptySizes) {
    PiPSettings pip;
    pip.center = {0.2f, 0.3f};
    pip.border = 0.05;
    pip.shadow = 0.4;
    pip.mirrored = false;
    const PiPUniforms u = pipUniforms(pip, 100, 0, 10, 0);
    EXPECT_FLOAT_EQ(u.center[0], 0.2f);
    EXPECT_FLOAT_EQ(u.center[1], 0.3f);
    EXPECT_FLOAT_EQ(u.border, 0.05f);
    EXPECT_FLOAT_EQ(u.shadow, 0.4f);
    EXPECT_FLOAT_EQ(u.mirrored, 0);
    EXPECT_FLOAT_EQ(u.outputAspect, 100);           // height taken as at least 1
    EXPECT_NEAR(u.cameraAspect, 16.0 / 9.0, 1e-6);  // a camera picture without height
    EXPECT_FLOAT_EQ(u.zero[0] + u.zero[1], 0);
}

}  // namespace
}  // namespace tavix
