// Creating, rebinding and copying the compositor with real GL contexts.
#include "platform/gl/GlFramebuffer.h"
#include "platform/gl/GlReadback.h"
#include "render/PreviewRenderer.h"
#include "render/support/RenderFixtures.h"

#include <gtest/gtest.h>

#include <thread>

namespace tavix {
namespace {

// Settings that differ from the defaults in every group a copy has to carry: ripple, cursor,
// frame, 3D camera, easing, picture-in-picture, blur, volumes and zoom. Each call builds a new
// three-sample camera track.
RendererSettings editedSettings() {
    RendererSettings s;
    s.rippleSettings.size = 0.05;
    s.cursorSettings.style = CursorStyle::ring;
    s.cursorSettings.scale = 2;
    s.frameStyle.enabled = true;
    s.frameStyle.padding = 0.1;
    s.camera3D.enabled = true;
    s.camera3D.yaw = 20;
    s.transitionEase = CameraEase::cinema;
    s.pip.size = 0.3;
    s.motionBlurEnabled = false;
    s.motionBlurStrength = 0.5;
    s.systemVolume = 0.25;
    s.micVolume = 1.5;
    s.manualZoom = true;
    s.zoomLevel = 2.5;
    s.zoomCenter = {0.3f, 0.6f};
    auto track = std::make_shared<CameraTrack>();
    track->samples.resize(3);
    s.cameraTrack = track;
    return s;
}

// Checks four things about an export copy. It takes the settings and the project, and it gets its
// own context, left free. Later edits to the original don't reach it, and it can draw on another
// thread.
TEST(RendererLifecycleTest, CopyForExportKeepsTheSettingsAndSharesNothingThatChanges) {
    auto created = PreviewRenderer::createHeadless();
    ASSERT_TRUE(created) << created.error().detail;
    PreviewRenderer& preview = **created;
    preview.setSettings(editedSettings());

    auto project = testing::makeProject(1920, 1080);
    // These times are placed relative to the screen's first frame at 10 s.
    project->meta.firstFramePTS = 10.0;
    project->meta.cameraFirstFramePTS = 10.25;
    project->meta.cameraFirstLitPTS = 11.0;
    auto copied = preview.copyForExport(project);
    ASSERT_TRUE(copied) << copied.error().detail;
    PreviewRenderer& copy = **copied;

    EXPECT_TRUE(copy.settings() == editedSettings());
    EXPECT_EQ(copy.project(), project.get());
    // A cursor track is built from the project the copy was given.
    EXPECT_NE(copy.cursorTrack(), nullptr);
    // 10.25 - 10 = 0.25 for the camera offset, and 11 - 10 = 1.0 for when the camera is first
    // visible.
    EXPECT_DOUBLE_EQ(copy.cameraOffset(), 0.25);
    EXPECT_DOUBLE_EQ(copy.cameraVisibleFrom(), 1.0);

    // The caller keeps its context; the copy's is free for the export thread.
    EXPECT_TRUE(preview.ownContext()->isCurrent());
    EXPECT_FALSE(copy.ownContext()->isCurrent());

    // The original's padding goes to 0.2 and its zoom to 4, while the copy must keep 0.1 and 2.5.
    RendererSettings changed = preview.settings();
    changed.frameStyle.padding = 0.2;
    changed.zoomLevel = 4;
    preview.setSettings(changed);
    EXPECT_EQ(copy.settings().frameStyle.padding, 0.1);
    EXPECT_EQ(copy.settings().zoomLevel, 2.5);

    // The copy draws on another thread with its own context.
    bool drew = false;
    // The copy's context is made current on the thread, a 32x18 target is drawn, and an opaque
    // corner pixel shows a frame was written.
    std::thread exportThread([&] {
        ASSERT_TRUE(copy.ownContext()->makeCurrent());
        {
            // The framebuffer lives in its own scope, so it is destroyed while the copy's context
            // is still current.
            auto target = gl::GlFramebuffer::create(32, 18);
            ASSERT_TRUE(target);
            copy.drawPreview(target->id(), 32, 18);
            drew = gl::readPixels(*target).at(0, 0)[3] == 255;
        }
        // The context is released before the thread ends, so none stays bound to a finished
        // thread.
        copy.ownContext()->release();
    });
    exportThread.join();
    EXPECT_TRUE(drew);
    // Destroying the copy must leave the caller's context current.
    copied->reset();
    EXPECT_TRUE(preview.ownContext()->isCurrent());
}

TEST(RendererLifecycleTest, RebindingDropsTheLastFrame) {
    auto created = PreviewRenderer::createHeadless();
    ASSERT_TRUE(created) << created.error().detail;
    PreviewRenderer& renderer = **created;
    renderer.loadProject(testing::makeProject(64, 36),
                         std::make_shared<testing::StillFrameSource>(testing::solidPicture(64, 36, {255, 0, 0, 255})));
    // The first pull uploads the still picture and gives the renderer its last frame.
    renderer.pullVideoFrame();
    ASSERT_NE(renderer.lastFrameTexture(), nullptr);
    renderer.pullVideoFrame();  // nothing new: the frame stays
    EXPECT_NE(renderer.lastFrameTexture(), nullptr);
    // Binding another project for export drops that frame and resets the camera offset to 0.
    renderer.loadForExport(testing::makeProject(64, 36));
    EXPECT_EQ(renderer.lastFrameTexture(), nullptr);
    EXPECT_EQ(renderer.cameraOffset(), 0);
}

// The picture drawn before and after compiling ahead must be byte-identical. The call must also
// raise no GL error and must not touch the settings.
TEST(RendererLifecycleTest, CompilingTheShadersAheadLeavesTheRendererAndItsFramesAsTheyWere) {
    auto created = PreviewRenderer::createHeadless();
    ASSERT_TRUE(created) << created.error().detail;
    PreviewRenderer& renderer = **created;
    renderer.setSettings(editedSettings());
    renderer.loadProject(testing::makeProject(128, 72),
                         std::make_shared<testing::StillFrameSource>(testing::noisePicture(128, 72)));
    auto target = gl::GlFramebuffer::create(96, 54);
    ASSERT_TRUE(target);
    renderer.drawPreview(target->id(), 96, 54);
    const gl::PixelImage before = gl::readPixels(*target);

    renderer.compileShadersAhead();
    // Any error flagged by the compile-ahead calls is still pending here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(renderer.settings() == editedSettings());
    renderer.drawPreview(target->id(), 96, 54);
    EXPECT_EQ(gl::readPixels(*target).pixels, before.pixels);
}

TEST(RendererLifecycleTest, AMalformedFrameKeepsTheEarlierPicture) {
    // The renderer is kept only so that a GL context is current for the texture uploads below.
    auto created = PreviewRenderer::createHeadless();
    ASSERT_TRUE(created) << created.error().detail;
    FrameTexture texture;
    const testing::Picture picture = testing::solidPicture(8, 8, {0, 0, 255, 255});
    ASSERT_TRUE(texture.upload(picture.frame()));
    RgbaFrame bad = picture.frame();
    bad.strideBytes = 7;  // shorter than a row
    EXPECT_FALSE(texture.upload(bad));
    bad = picture.frame();
    bad.pixels = nullptr;
    EXPECT_FALSE(texture.upload(bad));
    // Both rejected uploads leave the first 8x8 upload in place.
    ASSERT_NE(texture.texture(), nullptr);
    EXPECT_EQ(texture.texture()->width(), 8);
    // The texture is released here, while the renderer and its context still exist.
    texture.clear();
}

}  // namespace
}  // namespace tavix
