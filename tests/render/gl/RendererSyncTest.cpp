// The editor's GL-free renderer state reaching drawing renderers, and the compositor probe, on real
// GL contexts.
#include "platform/gl/GlFramebuffer.h"
#include "platform/gl/GlReadback.h"
#include "render/CursorBitmap.h"
#include "render/controller/PreviewController.h"
#include "render/controller/RendererProbe.h"
#include "render/controller/RendererSync.h"
#include "render/support/ControllerFixtures.h"
#include "render/support/RenderFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tavix {
namespace {

using Work = RendererSync::Work;

// Returns null on failure after recording a non-fatal failure, so each caller's ASSERT_TRUE ends
// the test.
std::unique_ptr<PreviewRenderer> headlessRenderer() {
    auto made = PreviewRenderer::createHeadless();
    EXPECT_TRUE(made) << made.error().detail;
    return made ? std::move(*made) : nullptr;
}

// The three Work flags mark, in order, a settings change, a new cursor bitmap and a new project,
// as the cases below show.
TEST(RendererSyncTest, EachFrameTakesThePlaybackFieldsAndOnlyTheGroupsThatChanged) {
    auto renderer = headlessRenderer();
    ASSERT_TRUE(renderer);
    RendererState state;
    RendererSync sync;
    EXPECT_EQ(sync.apply(state, *renderer), (Work{true, true, true}));  // a first copy takes everything
    // Nothing changed since the last apply, so no work is reported.
    EXPECT_EQ(sync.apply(state, *renderer), (Work{}));

    // Playing state, time and camera offsets are copied on every apply without counting as work.
    state.setPlaying(true);
    state.setCurrentTime(3.5);
    state.setCameraOffset(-0.4);
    state.setCameraItemTime(3.1);
    EXPECT_EQ(sync.apply(state, *renderer), (Work{}));
    EXPECT_TRUE(renderer->isPlaying());
    EXPECT_EQ(renderer->currentTime(), 3.5);
    EXPECT_EQ(renderer->cameraOffset(), -0.4);

    state.editSettings([](RendererSettings& s) {
        s.systemVolume = 0.5;
        s.cursorSettings.scale = 2;  // the same style: no new bitmap
    });
    // A settings change without a style change reports only the first flag, yet the new scale
    // still arrives.
    EXPECT_EQ(sync.apply(state, *renderer), (Work{true, false, false}));
    EXPECT_EQ(renderer->settings().systemVolume, 0.5);
    EXPECT_EQ(renderer->cursorSettings().scale, 2);

    // Changing the cursor style also rebuilds the cursor texture. Its hotspot comes from that
    // style's canvas.
    state.editSettings([](RendererSettings& s) { s.cursorSettings.style = CursorStyle::ring; });
    EXPECT_EQ(sync.apply(state, *renderer), (Work{true, true, false}));
    EXPECT_EQ(renderer->cursorTexture().hotspotPoints(), cursorCanvas(CursorStyle::ring).hotspotPoints);
    EXPECT_NE(renderer->cursorTexture().texture(), nullptr);

    // The camera track is handed over by pointer, never copied or compared by content.
    auto track = std::make_shared<CameraTrack>();
    // 600 samples would be costly to compare, and the handover is checked by pointer identity
    // alone.
    track->samples.resize(600);
    state.setCameraTrack(track);
    EXPECT_EQ(sync.apply(state, *renderer), (Work{true, false, false}));
    EXPECT_EQ(renderer->settings().cameraTrack.get(), track.get());

    // Loading a project reports only project work. It binds the project by pointer and builds a
    // cursor track for it.
    auto project = testing::makeProject(320, 180);
    state.loadProject(project, nullptr);
    EXPECT_EQ(sync.apply(state, *renderer), (Work{false, false, true}));
    EXPECT_EQ(renderer->project(), project.get());
    EXPECT_NE(renderer->cursorTrack(), nullptr);
    EXPECT_EQ(sync.apply(state, *renderer), (Work{}));
}

// The sync keeps track of which state it applied last. Switching to another state object takes
// everything, in both directions, even though `first` only holds defaults.
TEST(RendererSyncTest, ARendererPointedAtAnotherStateTakesAllOfIt) {
    auto renderer = headlessRenderer();
    ASSERT_TRUE(renderer);
    RendererState first;
    RendererState second;
    second.editSettings([](RendererSettings& s) { s.cursorSettings.style = CursorStyle::crosshair; });
    RendererSync sync;
    sync.apply(first, *renderer);
    EXPECT_EQ(sync.apply(second, *renderer), (Work{true, true, true}));
    EXPECT_EQ(renderer->cursorTexture().hotspotPoints(), cursorCanvas(CursorStyle::crosshair).hotspotPoints);
    EXPECT_EQ(sync.apply(first, *renderer), (Work{true, true, true}));
    // Going back to `first` restores its default arrow cursor.
    EXPECT_EQ(renderer->cursorSettings().style, CursorStyle::arrow);
}

TEST(RendererSyncTest, TheProbeLeavesTheCallersContextCurrent) {
    auto callers = gl::GlContext::create();  // stands for the scene graph's context on the main thread
    ASSERT_TRUE(callers) << callers.error().message;
    // Both the probe and the availability check must leave the caller's own context current
    // afterwards.
    EXPECT_TRUE(probeHeadlessRenderer());
    EXPECT_TRUE((*callers)->isCurrent());
    EXPECT_TRUE(headlessRendererAvailable());
    EXPECT_TRUE((*callers)->isCurrent());

    PreviewController controller;  // the program's services: the compositor probed for real
    EXPECT_TRUE(controller.hasRenderer());
    EXPECT_FALSE(controller.loadError());
    EXPECT_TRUE((*callers)->isCurrent());
}

TEST(RendererSyncTest, ADrawingRendererShowsTheControllersRecordingWithItsSettings) {
    testing::ControllerRig rig;
    const std::filesystem::path package = testing::writeRecording(rig.root, "p.recording", 5);
    EditDocument document;
    // The edit file turns the frame on with its background written as shown and `colorA` pure
    // blue. The corner check below reads that colour back.
    document.frame.enabled = true;
    document.frame.background = "纯色";
    document.frame.colorA = {0.0, 0.0, 1.0, 1.0};
    testing::writeEditFile(package, document);
    PreviewController& controller = *rig.controller;
    controller.open(package);
    // The controller's renderer state holds no GL objects; a separate headless renderer draws from
    // it.
    RendererState& state = *controller.renderer();
    // The screen player's video output, once there is a player.
    state.loadProject(controller.project(),
                      std::make_shared<testing::StillFrameSource>(testing::solidPicture(320, 180, {220, 30, 30, 255})));

    auto renderer = headlessRenderer();
    ASSERT_TRUE(renderer);
    auto target = gl::GlFramebuffer::create(160, 90);
    ASSERT_TRUE(target);
    RendererSync sync;
    // A single apply carries the controller's settings, frame included, and the project with its
    // picture.
    sync.apply(state, *renderer);
    renderer->drawPreview(target->id(), 160, 90);
    const gl::PixelImage image = gl::readPixels(*target);
    const uint8_t* centre = image.at(80, 45);
    // The centre shows the red picture within 3 levels per channel.
    EXPECT_NEAR(centre[0], 220, 3);
    EXPECT_NEAR(centre[1], 30, 3);
    const uint8_t* corner = image.at(1, 1);  // the frame's solid backdrop
    EXPECT_NEAR(corner[0], 0, 3);
    EXPECT_NEAR(corner[2], 255, 3);
}

}  // namespace
}  // namespace tavix
