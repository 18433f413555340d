/*
 * Checks viewportBox, which turns a camera pose and a picture aspect into the part of the picture
 * in view, in coordinates where the whole picture spans 0 to 1.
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
    // Framing 2 halves the width to 0.5; centred on the target 0.3, the box starts at 0.3 − 0.25 =
    // 0.05 on each axis.
    EXPECT_NEAR(half.width(), 0.5, 1e-3);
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

}  // namespace
}  // namespace tavix::cli
