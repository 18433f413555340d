/*
 * Tests the undo history, redo and autosave of PreviewController on a 10 s recording opened from
 * disk. VolumeEditing makes edits the way a control does: recordUndoSnapshot with a coalescing
 * interval, then a settings change through the renderer, then scheduleSave. The rig's hand-moved
 * timing lets each test step time forward to decide whether snapshots coalesce and when the
 * autosave fires. The undo stack holds whole EditDocuments, so the tests read each one's system
 * volume to see what every step would restore. Later tests cover having no open recording, an
 * empty timeline, and numbers that are not finite or are out of range.
 */
#include "render/controller/PreviewController.h"
#include "render/support/ControllerFixtures.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using testing::ControllerRig;

// An open 10 s recording whose edits are the system volume: a slider the editor would drive.
struct VolumeEditing {
    // Declared first, because package and controller both use the rig and members initialize in
    // declaration order.
    ControllerRig rig;
    fs::path package = testing::writeRecording(rig.root, "p.recording", 10);
    PreviewController& controller = *rig.controller;

    VolumeEditing() { controller.open(package); }
    // The live value in the renderer, which undo and redo must restore.
    double volume() const { return controller.renderer()->settings().systemVolume; }
    // What a control does: snapshot, change, autosave.
    void edit(double volume, double coalescing) {
        controller.recordUndoSnapshot(coalescing);
        controller.renderer()->editSettings([&](RendererSettings& s) { s.systemVolume = volume; });
        controller.scheduleSave();
    }
    // From bottom to top, the volume in each stored document, which is the volume before that
    // step.
    std::vector<double> undoVolumes() const {
        std::vector<double> volumes;
        for (const EditDocument& document : controller.undoStack()) volumes.push_back(document.systemVolume);
        return volumes;
    }
};

// With coalescing 0.5, three changes 0.2 s apart leave only the step holding 1.0. At 0.6 s apart,
// each change gets its own step (1.0, 0.1, 0.2). Coalescing 0 never joins, even at the same
// instant. Undo then restores the volume of the top step.
TEST(PreviewControllerUndoTest, SnapshotsWithinTheIntervalOfTheLastOneShareOneUndoStep) {
    struct Case {
        const char* name;
        double coalescing;
        double apart;
        int edits;
        std::vector<double> undoVolumes;  // the volume before each remaining step
    };
    const std::vector<Case> cases = {
        {"a slider: three changes 0.2 s apart", 0.5, 0.2, 3, {1.0}},
        {"a slider: changes 0.6 s apart", 0.5, 0.6, 3, {1.0, 0.1, 0.2}},
        {"single actions 0.1 s apart", 0, 0.1, 2, {1.0, 0.1}},
        {"single actions at the same instant", 0, 0, 2, {1.0, 0.1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VolumeEditing editing;
        for (int i = 1; i <= c.edits; ++i) {
            editing.edit(0.1 * i, c.coalescing);
            editing.rig.timing.advance(c.apart);
        }
        EXPECT_EQ(editing.undoVolumes(), c.undoVolumes);
        editing.controller.undo();
        EXPECT_DOUBLE_EQ(editing.volume(), c.undoVolumes.back());
    }
}

TEST(PreviewControllerUndoTest, TheUndoStackKeepsTheLatestThirtySnapshots) {
    VolumeEditing editing;
    // Thirty-one single steps with volumes 0.01 to 0.31; the last snapshot pushes out the oldest.
    for (int i = 1; i <= 31; ++i) editing.edit(0.01 * i, 0);
    const std::vector<double> volumes = editing.undoVolumes();
    ASSERT_EQ(volumes.size(), PreviewController::kMaxUndoSnapshots);
    EXPECT_DOUBLE_EQ(volumes.front(), 0.01);  // the default 1.0 went first
    // The top stored volume is the state before the final edit, 0.30, not the current 0.31.
    EXPECT_DOUBLE_EQ(volumes.back(), 0.30);
}

TEST(PreviewControllerUndoTest, RedoSurvivesACoalescedSnapshotAndEndsWithANewOne) {
    VolumeEditing editing;
    editing.edit(0.5, 0.5);
    editing.rig.timing.advance(1);
    editing.edit(0.6, 0.5);
    editing.controller.undo();
    ASSERT_TRUE(editing.controller.canRedo());

    editing.rig.timing.advance(0.1);
    editing.edit(0.7, 0.5);  // 0.1 s after the last snapshot: the same burst
    EXPECT_TRUE(editing.controller.canRedo());
    EXPECT_EQ(editing.undoVolumes(), (std::vector<double>{1.0}));

    editing.rig.timing.advance(0.1);
    editing.edit(0.8, 0);  // a new step
    EXPECT_FALSE(editing.controller.canRedo());
    EXPECT_EQ(editing.undoVolumes(), (std::vector<double>{1.0, 0.7}));
}

// The follow speed set to 0.9 falls under the same step as the volume change. Undo restores both
// at once, to 1.0 and the 0.3 default, because a step is a whole document. Each undo and each redo
// raises documentVersion by one and schedules a save.
TEST(PreviewControllerUndoTest, UndoAndRedoRestoreTheStateApplyADocumentAndScheduleTheSave) {
    VolumeEditing editing;
    PreviewController& controller = editing.controller;
    editing.edit(0.4, 0);
    // No snapshot of its own, so it shares the step recorded by edit.
    controller.setFollowSpeedRaw(0.9);
    editing.rig.timing.advance(1);  // the autosave of the edit
    ASSERT_FALSE(controller.hasPendingSave());
    const int64_t version = controller.documentVersion();

    controller.undo();
    EXPECT_DOUBLE_EQ(editing.volume(), 1.0);
    EXPECT_EQ(controller.followSpeedRaw(), 0.3);
    EXPECT_EQ(controller.documentVersion(), version + 1);
    EXPECT_TRUE(controller.hasPendingSave());
    EXPECT_FALSE(controller.canUndo());
    ASSERT_TRUE(controller.canRedo());
    EXPECT_DOUBLE_EQ(controller.redoStack().back().systemVolume, 0.4);

    editing.rig.timing.advance(1);
    controller.redo();
    EXPECT_DOUBLE_EQ(editing.volume(), 0.4);
    EXPECT_EQ(controller.followSpeedRaw(), 0.9);
    EXPECT_EQ(controller.documentVersion(), version + 2);
    EXPECT_TRUE(controller.hasPendingSave());
    EXPECT_TRUE(controller.canUndo());
    EXPECT_FALSE(controller.canRedo());
    EXPECT_FALSE(controller.isLoadingDocument());

    // After the autosave delay, the redone volume reaches edit.json.
    editing.rig.timing.advance(PreviewController::kAutosaveDelay);
    const EditDocument::LoadResult saved = EditDocument::load(editing.package);
    ASSERT_TRUE(std::holds_alternative<EditDocument::Loaded>(saved));
    EXPECT_DOUBLE_EQ(std::get<EditDocument::Loaded>(saved).document.systemVolume, 0.4);
}

// With no recording open, snapshots, saves and undo all do nothing.
TEST(PreviewControllerUndoTest, NothingIsRecordedWithoutAnOpenRecording) {
    ControllerRig rig;
    PreviewController& controller = *rig.controller;
    controller.recordUndoSnapshot(0);
    controller.scheduleSave();
    controller.undo();
    EXPECT_FALSE(controller.canUndo());
    EXPECT_FALSE(controller.hasPendingSave());

    // After closing, the history is there but leads nowhere: an undo drops its step.
    controller.open(testing::writeRecording(rig.root, "p.recording", 10));
    controller.recordUndoSnapshot(0);
    controller.closeRecording();
    ASSERT_TRUE(controller.canUndo());
    controller.undo();
    EXPECT_FALSE(controller.canUndo());
    EXPECT_FALSE(controller.canRedo());
}

// The save is due a fixed delay after the last scheduleSave. The first edit at 0 s would be due at
// 0.6 s, but the second at 0.5 s moves it to 1.1 s. So no file exists at 1.09 s, and it appears at
// 1.1 s.
TEST(PreviewControllerUndoTest, AutosaveWritesOnceAPauseAfterTheLastEdit) {
    VolumeEditing editing;
    editing.edit(0.5, 0.5);
    editing.rig.timing.advance(0.5);
    editing.edit(0.6, 0.5);
    editing.rig.timing.advance(0.59);
    EXPECT_FALSE(testing::hasEditFile(editing.package));
    editing.rig.timing.advance(0.01);
    ASSERT_TRUE(testing::hasEditFile(editing.package));
    EXPECT_FALSE(editing.controller.hasPendingSave());

    // Removing the file and waiting shows that the earlier edit queued no second write.
    fs::remove(editing.package / EditDocument::kFileName);
    editing.rig.timing.advance(5);
    EXPECT_FALSE(testing::hasEditFile(editing.package));  // one write, not one per edit
}

// A save that was already posted must find its controller gone and write nothing.
TEST(PreviewControllerUndoTest, AnAutosaveDueWhenItsControllerIsGoneDoesNothing) {
    VolumeEditing editing;
    editing.edit(0.5, 0);
    editing.rig.timing.advance(1, false);  // the timer has fired; its save waits in the event queue
    editing.rig.controller.reset();
    // Delivers the queued save after the controller has been destroyed.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(testing::hasEditFile(editing.package));
}

// Clearing every segment and saving writes "segments" as an empty list rather than leaving it out.
// A second controller opening the package keeps the timeline empty instead of inferring segments
// from the demo's marks, and reports it as manually edited.
TEST(PreviewControllerUndoTest, AnEmptyTimelineIsSavedAsAnEmptyListAndNotInferredAgain) {
    ControllerRig rig;
    const fs::path package = testing::writeDemoRecording(rig.root, "demo.recording");
    PreviewController& controller = *rig.controller;
    controller.open(package);
    ASSERT_FALSE(controller.timeline().segments.empty());
    EditDocument emptied = controller.makeDocument();
    emptied.segments->clear();
    controller.recordUndoSnapshot(0);
    controller.applyDocument(emptied, *controller.project());  // as undo would
    EXPECT_TRUE(controller.timeline().segments.empty());
    controller.save();

    const EditDocument::LoadResult saved = EditDocument::load(package);
    ASSERT_TRUE(std::holds_alternative<EditDocument::Loaded>(saved));
    ASSERT_TRUE(std::get<EditDocument::Loaded>(saved).document.segments);
    EXPECT_TRUE(std::get<EditDocument::Loaded>(saved).document.segments->empty());

    ControllerRig other;
    other.controller->open(package);
    EXPECT_TRUE(other.controller->timeline().segments.empty());
    EXPECT_TRUE(other.controller->hasManualEdits());
}

// Non-finite values are dropped: the follow speed stays at 0.3, and editSettings returns false and
// keeps micVolume at 1.0. None of this stops a later edit from saving.
TEST(PreviewControllerUndoTest, NumbersThatAreNotFiniteAreIgnoredAndSavingGoesOn) {
    VolumeEditing editing;
    PreviewController& controller = editing.controller;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    controller.setFollowSpeedRaw(nan);
    controller.setFollowSpeedRaw(-inf);
    EXPECT_EQ(controller.followSpeedRaw(), 0.3);
    RendererState& renderer = *controller.renderer();
    EXPECT_FALSE(renderer.editSettings([&](RendererSettings& s) { s.micVolume = nan; }));
    EXPECT_FALSE(renderer.editSettings([&](RendererSettings& s) { s.pip.center.x = float(inf); }));
    EXPECT_FALSE(renderer.editSettings([&](RendererSettings& s) { s.frameStyle.colorB.a = float(nan); }));
    EXPECT_EQ(renderer.settings().micVolume, 1.0);

    editing.edit(0.7, 0);
    controller.save();
    const EditDocument::LoadResult saved = EditDocument::load(editing.package);
    ASSERT_TRUE(std::holds_alternative<EditDocument::Loaded>(saved));
    EXPECT_DOUBLE_EQ(std::get<EditDocument::Loaded>(saved).document.systemVolume, 0.7);
}

// A hand-edited edit.json with numbers beyond any picture: a focus of 1e308 turned infinite in single
// precision and every later save of the recording failed, so no edit was kept.
TEST(PreviewControllerUndoTest, ADocumentWithNumbersBeyondThePictureOpensAndEveryEditIsSaved) {
    ControllerRig rig;
    const fs::path package = testing::writeRecording(rig.root, "p.recording", 10);
    std::ofstream(package / EditDocument::kFileName) << R"({"segments": [{"id": "seg_1000", "start": 1, "end": 4,
        "focusX": 1e308, "focusY": -1e308, "waypoints": [{"t": 2, "x": 4e38, "y": 0.5}]}],
        "pip": {"centerX": 1e308}, "ripple": {"color": [1e308, 0, 0, 1]},
        "camera3D": {"enabled": true, "pitch": 1e308, "roll": -1e308}})";
    PreviewController& controller = *rig.controller;
    controller.open(package);
    ASSERT_EQ(controller.timeline().segments.size(), 1u);
    const ZoomSegment& segment = controller.timeline().segments.front();
    EXPECT_EQ(segment.focus, (Float2{1, 0}));
    ASSERT_EQ(segment.waypoints.size(), 1u);
    EXPECT_EQ(segment.waypoints.front().focus, (Float2{1, 0.5f}));
    const RendererSettings& settings = controller.renderer()->settings();
    EXPECT_EQ(settings.pip.center.x, 1);
    EXPECT_EQ(settings.rippleSettings.color.r, 1);
    EXPECT_EQ(settings.camera3D.pitch, Camera3DSettings::kPitchLimit);
    EXPECT_EQ(settings.camera3D.roll, -Camera3DSettings::kRollLimit);
    ASSERT_TRUE(settings.cameraTrack);
    EXPECT_EQ(settings.cameraTrack->firstUnsoundSampleTime(), std::nullopt);

    controller.recordUndoSnapshot(0);
    controller.renderer()->editSettings([](RendererSettings& s) { s.systemVolume = 0.4; });
    controller.save();
    const EditDocument::LoadResult saved = EditDocument::load(package);
    ASSERT_TRUE(std::holds_alternative<EditDocument::Loaded>(saved));
    const EditDocument& document = std::get<EditDocument::Loaded>(saved).document;
    EXPECT_DOUBLE_EQ(document.systemVolume, 0.4);
    ASSERT_TRUE(document.segments && document.segments->size() == 1);
    EXPECT_EQ(document.segments->front().focusX, 1);
}

}  // namespace
}  // namespace tavix
