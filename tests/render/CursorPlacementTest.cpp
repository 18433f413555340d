// Where the cursor quad goes and how large it is, without drawing it.
#include "render/CursorPass.h"
#include "render/support/PassFixtures.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

using Kind = RecordedEvent::Kind;

// The 960 x 540 capture is at scale factor 2, and the 20 x 28 point arrow is at scale 1. The quad
// is 40 x 56, which is 40/960 and 56/540 of the picture. Its origin is shifted so the hot spot
// (1.6, 1.68) lands on the pointer at (0.25, 0.5).
TEST(CursorPlacementTest, TheHotSpotSitsOnTheCursorAndTheSizeFollowsTheCapture) {
    RecordingProject project;
    testing::addPointerEvent(project, Kind::move, 0, 0.25, 0.5);
    const CursorTrack track(project);
    CursorSettings settings;
    settings.scale = 1;
    RecordingMeta meta;
    meta.captureWidth = 960;
    meta.captureHeight = 540;
    meta.scaleFactor = 2;
    const CursorBitmapGeometry arrow{{20, 28}, {1.6f, 1.68f}};
    std::optional<CursorUniforms> u =
        cursorUniforms(track, settings, meta, testing::poseAt({0.5f, 0.5f}, 1), testing::flatView(), {}, arrow, 1);
    ASSERT_TRUE(u);
    EXPECT_NEAR(u->quadSize[0], 40.0 / 960, 1e-6);
    EXPECT_NEAR(u->quadSize[1], 56.0 / 540, 1e-6);
    EXPECT_NEAR(u->quadOrigin[0] + u->quadSize[0] * 1.6 / 20, 0.25, 1e-6);
    EXPECT_NEAR(u->quadOrigin[1] + u->quadSize[1] * 1.68 / 28, 0.5, 1e-6);
    EXPECT_FLOAT_EQ(u->one, 1);
    EXPECT_FLOAT_EQ(u->zero, 0);

    // An unknown capture size counts as 1920 x 1080; a scale factor below 1 as 1.
    meta.captureWidth = 0;
    meta.captureHeight = 0;
    meta.scaleFactor = 0.5;
    u = cursorUniforms(track, settings, meta, testing::poseAt({0.5f, 0.5f}, 1), testing::flatView(), {}, arrow, 1);
    ASSERT_TRUE(u);
    // With scale factor 1 the 20 x 28 arrow spans 20 / 1920 and 28 / 1080.
    EXPECT_NEAR(u->quadSize[0], 20.0 / 1920, 1e-6);
    EXPECT_NEAR(u->quadSize[1], 28.0 / 1080, 1e-6);
}

TEST(CursorPlacementTest, ScaleFollowsFramingAndTheLatestClick) {
    CursorSettings settings;  // scale 1.4, click shrink 0.12
    const std::vector<double> clicks{1.0, 2.0};
    // The last argument is the time, and framing 2 doubles the scale. At 1.1 s the click at 1.0 s
    // is 0.1 s old, its deepest point, so the scale is 1.4 x 0.88.
    EXPECT_NEAR(cursorScaleAt(clicks, settings, 1, 0.5), 1.4, 1e-9);
    EXPECT_NEAR(cursorScaleAt(clicks, settings, 2, 0.5), 2.8, 1e-9);
    EXPECT_NEAR(cursorScaleAt(clicks, settings, 1, 1.1), 1.4 * 0.88, 1e-9);
    // At 1.9 s the first click is 0.9 s old and long recovered. At 2.1 s the click at 2.0 s is the
    // latest and shrinks again.
    EXPECT_NEAR(cursorScaleAt(clicks, settings, 1, 1.9), 1.4, 1e-9);
    EXPECT_NEAR(cursorScaleAt(clicks, settings, 1, 2.1), 1.4 * 0.88, 1e-9);
    EXPECT_NEAR(cursorScaleAt({}, settings, 1, 2.1), 1.4, 1e-9);
}

TEST(CursorPlacementTest, ACursorBehindTheCameraIsNotPlaced) {
    RecordingProject project;
    testing::addPointerEvent(project, Kind::move, 0, 0.5, 0.5);
    Matrix4f behind = testing::flatView();
    // With the last matrix element at -1 the pointer projects behind the camera, and
    // cursorUniforms is expected to return nothing.
    behind.m[3][3] = -1;
    EXPECT_FALSE(cursorUniforms(CursorTrack(project), {}, {}, testing::poseAt({0.5f, 0.5f}, 1), behind, {},
                                {{26, 26}, {13, 13}}, 0));
}

}  // namespace
}  // namespace tavix
