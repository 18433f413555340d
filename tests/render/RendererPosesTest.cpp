/*
 * Tests exportPose and previousPose, which choose the camera pose for a frame from
 * RendererSettings. exportPose takes the camera track's sample at the given time, or, with manual
 * zoom or an empty track, builds a pose from zoomLevel and zoomCenter. previousPose gives the pose
 * one frame earlier, for motion blur, but only while playing with blur on and manual zoom off. The
 * last test pins the default settings.
 */
#include "render/RendererPoses.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavix {
namespace {

// A track whose sample i looks at (0.1 i, 0.5) at framing 2 with motion blur 0.5.
std::shared_ptr<const CameraTrack> walkingTrack() {
    auto track = std::make_shared<CameraTrack>();
    for (int i = 0; i < 5; ++i) {
        CameraPose pose;
        pose.target = {0.1f * static_cast<float>(i), 0.5f};
        pose.framing = 2;
        pose.motionBlur = 0.5;
        track->samples.push_back(pose);
    }
    return track;
}

TEST(RendererPosesTest, TrackPoseUnlessManualZoom) {
    RendererSettings settings;
    settings.cameraTrack = walkingTrack();
    // 2/60 s lands on sample 2, whose target is (0.2, 0.5).
    EXPECT_EQ(exportPose(settings, 2.0 / 60).target, (Float2{0.2f, 0.5f}));

    settings.manualZoom = true;
    settings.zoomLevel = 3;
    settings.zoomCenter = {0.25f, 0.75f};
    const CameraPose manual = exportPose(settings, 2.0 / 60);
    EXPECT_EQ(manual.target, (Float2{0.25f, 0.75f}));
    EXPECT_EQ(manual.framing, 3);
    // With 3D off, the manual pose uses a fov of 28; with 3D on, it takes camera3D.fov instead.
    EXPECT_EQ(manual.fov, 28);
    EXPECT_EQ(manual.motionBlur, 0);
    EXPECT_EQ(manual.yaw, 0);

    settings.camera3D.enabled = true;
    settings.camera3D.fov = 40;
    EXPECT_EQ(exportPose(settings, 0).fov, 40);
}

TEST(RendererPosesTest, EmptyTrackFallsBackToTheManualPose) {
    RendererSettings settings;
    settings.cameraTrack = std::make_shared<CameraTrack>();
    // With no samples, the default center (0.5, 0.5) and framing 1 apply.
    EXPECT_EQ(exportPose(settings, 1).target, (Float2{0.5f, 0.5f}));
    EXPECT_EQ(exportPose(settings, 1).framing, 1);
}

TEST(RendererPosesTest, PreviousPoseOnlyWhilePlayingWithBlur) {
    RendererSettings settings;
    settings.cameraTrack = walkingTrack();
    const CameraPose current = exportPose(settings, 3.0 / 60);

    EXPECT_EQ(previousPose(settings, false, 3.0 / 60, current), current);  // paused
    // Playing at 3/60 s gives the pose one frame back: sample 2, with x 0.2.
    EXPECT_EQ(previousPose(settings, true, 3.0 / 60, current).target.x, 0.2f);
    EXPECT_EQ(previousPose(settings, true, 0.005, current), settings.cameraTrack->samples[0]);  // never before 0

    settings.motionBlurEnabled = false;
    EXPECT_EQ(previousPose(settings, true, 3.0 / 60, current), current);
    settings.motionBlurEnabled = true;
    settings.manualZoom = true;
    // Manual zoom also returns the current pose unchanged.
    EXPECT_EQ(previousPose(settings, true, 3.0 / 60, current), current);
}

TEST(RendererPosesTest, DefaultsAreTheProgramsDefaultPicture) {
    const RendererSettings settings;
    EXPECT_TRUE(settings.motionBlurEnabled);
    EXPECT_EQ(settings.motionBlurStrength, 1.0);
    EXPECT_EQ(settings.systemVolume, 1.0);
    EXPECT_EQ(settings.micVolume, 1.0);
    EXPECT_FALSE(settings.manualZoom);
    EXPECT_EQ(settings.zoomLevel, 1.0);
    EXPECT_EQ(settings.zoomCenter, (Float2{0.5f, 0.5f}));
    EXPECT_EQ(settings.transitionEase, CameraEase::smooth);
    EXPECT_FALSE(settings.frameStyle.enabled);
    EXPECT_FALSE(settings.camera3D.enabled);
    EXPECT_TRUE(settings.pip.enabled);
    EXPECT_EQ(settings.cursorSettings.scale, 1.4);
    EXPECT_EQ(settings.rippleSettings.size, 0.022);
    EXPECT_FALSE(settings.cameraTrack);
}

}  // namespace
}  // namespace tavix
