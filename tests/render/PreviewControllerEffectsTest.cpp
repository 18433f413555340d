/*
 * Tests the controller's effect operations on packages written by the fixtures. open infers zoom
 * segments from the recording's marks, or restores them from an edit file, which then count as
 * hand edits. rebuildCameraTrack applies the stored follow speed, rebuilds the renderer's camera
 * track and refreshes the density warning. regenerateEffects re-infers segments at the chosen
 * sensitivity and discards hand edits. Each test builds its own ControllerRig, so no state passes
 * between tests.
 */
#include "render/controller/PreviewController.h"
#include "render/support/ControllerFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using testing::ControllerRig;

// One JSON event line at time t, at a fixed point. std::to_string writes t with six decimals.
std::string markAt(const char* type, double t) {
    return "{\"t\":" + std::to_string(t) + ",\"type\":\"" + type + "\",\"x\":0.4,\"y\":0.6}";
}

TEST(PreviewControllerEffectsTest, TheDensityWarningStartsAboveSeventyPercentInTheWordingOfItsOperation) {
    // A marked zoom in a 10 s recording starts 0.15 s before its zoomIn mark and ends 0.55 s after its
    // zoomOut mark: these cover exactly 7.0 s and 7.1 s.
    struct Case {
        double zoomOut;
        std::optional<std::string> inferred;  // after opening: the segments were inferred
        std::optional<std::string> rebuilt;   // after a camera-track rebuild
    };
    // 7.0 s of 10 is exactly 70% and gives no warning; 7.1 s is 71% and does. After inferring, the
    // wording adds a suggestion to switch sensitivity that the rebuilt wording leaves out.
    const std::vector<Case> cases = {
        {6.45, std::nullopt, std::nullopt},
        {6.55, "效果覆盖了 71% 的时长，可能过于密集。建议把灵敏度调到「保守」。",
         "效果覆盖了 71% 的时长，可能过于密集。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoomOut);
        ControllerRig rig;
        const fs::path package = testing::writeRecording(rig.root, "p.recording", 10,
                                                         {markAt("zoomIn", 0.15), markAt("zoomOut", c.zoomOut)});
        PreviewController& controller = *rig.controller;
        controller.open(package);
        // The two marks make a single segment, so the covered span is exactly the one traced
        // above.
        ASSERT_EQ(controller.timeline().segments.size(), 1u);
        EXPECT_EQ(controller.densityWarning(), c.inferred);
        controller.rebuildCameraTrack();
        EXPECT_EQ(controller.densityWarning(), c.rebuilt);
        EXPECT_EQ(controller.densityWarningText(), c.rebuilt);
    }
}

TEST(PreviewControllerEffectsTest, ARebuildAppliesTheFollowSpeedAndReplacesTheCameraTrack) {
    ControllerRig rig;
    EditDocument document;
    // Two restored segments, at 1–4 s and 5–8 s.
    document.segments = std::vector{testing::documentSegment("a", 1, 4), testing::documentSegment("b", 5, 8)};
    const fs::path package = testing::writeRecording(rig.root, "p.recording", 10);
    testing::writeEditFile(package, document);
    PreviewController& controller = *rig.controller;
    controller.open(package);
    RendererState& renderer = *controller.renderer();
    const auto before = renderer.settings().cameraTrack;
    ASSERT_TRUE(before);
    // For the 10 s recording this is 10 × 60 + 2 = 602 samples.
    EXPECT_EQ(before->samples.size(), 10u * 60 + 2);

    // The raw setter only stores the option; the segments keep their 0.3 until the rebuild.
    controller.setFollowSpeedRaw(0.7);
    EXPECT_EQ(controller.timeline().segments[0].followSpeed, 0.3);  // the option alone changes nothing
    // Turning the lens on before the rebuild makes the new track differ in content, not only in
    // pointer, which the two checks below tell apart.
    renderer.editSettings([](RendererSettings& s) { s.camera3D.enabled = true; });
    controller.rebuildCameraTrack();
    for (const ZoomSegment& segment : controller.timeline().segments) EXPECT_EQ(segment.followSpeed, 0.7);
    const auto after = renderer.settings().cameraTrack;
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
    EXPECT_NE(*after, *before);  // built with the lens on
    EXPECT_TRUE(controller.hasPendingSave());
    EXPECT_TRUE(controller.hasManualEdits());  // restored segments count as hand edits
}

TEST(PreviewControllerEffectsTest, RegeneratingReplacesHandEditsWithoutAnUndoStepOrSave) {
    ControllerRig rig;
    EditDocument document;
    document.segments = std::vector{testing::documentSegment("hand", 1, 4)};
    const fs::path package = testing::writeDemoRecording(rig.root, "demo.recording");
    testing::writeEditFile(package, document);
    PreviewController& controller = *rig.controller;
    controller.open(package);
    ASSERT_TRUE(controller.hasManualEdits());

    // The sensitivity is set raw, and then regeneration replaces the hand segment. Neither step
    // leaves an undo step or a pending save.
    controller.setSensitivityRaw(Sensitivity::dense);
    controller.regenerateEffects();
    EXPECT_FALSE(controller.hasManualEdits());
    EXPECT_EQ(controller.timeline().sensitivity, Sensitivity::dense);
    ASSERT_FALSE(controller.timeline().segments.empty());
    EXPECT_NE(controller.timeline().segments[0].id, "hand");
    EXPECT_FALSE(controller.canUndo());
    EXPECT_FALSE(controller.hasPendingSave());
    EXPECT_FALSE(controller.renderer()->settings().cameraTrack->samples.empty());
}

// No recording was opened, so both operations leave the empty state untouched.
TEST(PreviewControllerEffectsTest, WithoutARecordingTheEffectsStayAsTheyAre) {
    ControllerRig rig;
    PreviewController& controller = *rig.controller;
    controller.regenerateEffects();
    controller.rebuildCameraTrack();
    EXPECT_TRUE(controller.timeline().segments.empty());
    EXPECT_FALSE(controller.densityWarningText());
    EXPECT_FALSE(controller.renderer()->settings().cameraTrack);
    EXPECT_FALSE(controller.hasPendingSave());
}

}  // namespace
}  // namespace tavix
