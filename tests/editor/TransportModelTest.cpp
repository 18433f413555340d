// The transport bar's decisions on the real editor controller and small packages: what is enabled, the
// play button's label and tooltip, frame steps, new and deleted segments with the selection, and scrubbing.
#include "base/text/TextFormat.h"
#include "editor/EditorUIState.h"
#include "editor/transport/TransportModel.h"
#include "render/support/ControllerFixtures.h"
#include "support/PackageFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <array>

namespace tavix {
namespace {

namespace fs = std::filesystem;

// Binds the transport model to the rig's controller and to its own UI state; each test then opens
// a recording as it needs.
struct Transport {
    Transport() {
        model.setController(rig.controller.get());
        model.setUi(&ui);
    }

    PreviewController& controller() { return *rig.controller; }
    // A recording of `duration` seconds stored at `fps` frames per second, opened.
    void open(int fps = 60, double duration = 10) {
        // The duration is written to three decimals, and the fps argument goes into the stored
        // rate unchanged, including 0.
        const std::string meta = text::formatText(
            R"({"version":1,"captureWidth":320,"captureHeight":180,"fps":%d,"scaleFactor":1,"duration":%.3f})", fps,
            duration);
        // The package holds a single click event at 8.5 s.
        const fs::path package = testing::writePackage(rig.root, "a.recording", meta,
                                                       R"({"t":8.5,"type":"click","x":0.4,"y":0.5})"
                                                       "\n");
        testing::writeScreenMovie(package, duration);
        controller().open(package);
        // This assert only returns from the helper; the calling test carries on after a failed
        // open.
        ASSERT_TRUE(controller().hasProject());
    }

    testing::ControllerRig rig;
    EditorUIState ui;
    TransportModel model;
};

TEST(TransportModelTest, ControlsNeedARecordingAndDeleteNeedsASelection) {
    Transport transport;
    TransportModel& model = transport.model;
    QSignalSpy recording(&model, &TransportModel::hasRecordingChanged);
    QSignalSpy deletable(&model, &TransportModel::canDeleteSegmentChanged);
    EXPECT_FALSE(model.hasRecording());
    EXPECT_FALSE(model.canDeleteSegment());
    // Times read as minutes, seconds and hundredths, so 75.5 s later shows as "01:15.50".
    EXPECT_EQ(model.currentTimeText(), "00:00.00");
    EXPECT_EQ(model.durationText(), "00:00.00");

    transport.open(60, 75.5);
    EXPECT_TRUE(model.hasRecording());
    EXPECT_GE(recording.count(), 1);
    EXPECT_EQ(model.durationText(), "01:15.50");
    EXPECT_FALSE(model.canDeleteSegment());

    transport.ui.setSelectedSegmentID("seg");
    // "seg" names no segment, yet deletion is enabled: it depends only on a selection being set.
    EXPECT_TRUE(model.canDeleteSegment());
    EXPECT_EQ(deletable.count(), 1);

    transport.controller().closeRecording();
    EXPECT_FALSE(model.hasRecording()) << "closing disables the group, the new-segment button and the scrubber";
}

TEST(TransportModelTest, ANewSegmentAtThePlayheadIsSelectedAndNoneLeavesTheSelection) {
    Transport transport;
    transport.open();
    transport.model.addSegmentAtPlayhead();
    const std::optional<std::string> added = transport.ui.selectedSegmentID();
    ASSERT_TRUE(added);
    ASSERT_TRUE(transport.controller().segmentWithID(added));
    EXPECT_TRUE(transport.controller().segmentWithID(added)->isManual);

    // Another one at the same playhead overlaps it: the controller makes none.
    transport.ui.setSelectedSegmentID("chosen before");
    const size_t segments = transport.controller().timeline().segments.size();
    transport.model.addSegmentAtPlayhead();
    EXPECT_EQ(transport.controller().timeline().segments.size(), segments);
    // The failed add leaves the earlier selection in place, even though it names no segment.
    EXPECT_EQ(transport.ui.selectedSegmentID(), "chosen before");
}

TEST(TransportModelTest, DeletingRemovesTheSelectedSegmentAndClearsTheSelection) {
    Transport transport;
    transport.open();
    transport.model.addSegmentAtPlayhead();
    const std::string id = *transport.ui.selectedSegmentID();
    const size_t undoSteps = transport.controller().undoStack().size();

    transport.model.deleteSelectedSegment();
    EXPECT_FALSE(transport.controller().segmentWithID(id));
    EXPECT_FALSE(transport.ui.selectedSegmentID());
    // A delete is exactly one undo step.
    EXPECT_EQ(transport.controller().undoStack().size(), undoSteps + 1);

    // Without a selection nothing happens, not even an undo step.
    transport.model.deleteSelectedSegment();
    // The undo stack stays at one step more than before the first delete.
    EXPECT_EQ(transport.controller().undoStack().size(), undoSteps + 1);
}

TEST(TransportModelTest, FrameStepsFollowTheRecordingsRateAndStayInsideIt) {
    struct Case {
        const char* name;
        int fps;
        double from;
        int direction;
        bool shift;
        double to;
    };
    // A plain step moves one frame, 1 / fps s, and Shift moves 1 s. Both stop at 0 and at the 10 s
    // end, and a stored rate of 0 steps as if it were 60 fps.
    for (const Case& c : std::array<Case, 7>{{
             {"30 fps on", 30, 1, 1, false, 1 + 1.0 / 30},
             {"30 fps back", 30, 1, -1, false, 1 - 1.0 / 30},
             {"Shift on", 30, 1, 1, true, 2},
             {"Shift back", 60, 1.5, -1, true, 0.5},
             {"back at the start", 30, 0, -1, false, 0},
             {"on at the end", 30, 10, 1, true, 10},
             {"a stored rate of 0 counts as 60", 0, 1, 1, false, 1 + 1.0 / 60},
         }}) {
        // Each case opens a fresh recording at its own rate; the trace names the case in any
        // failure.
        SCOPED_TRACE(c.name);
        Transport transport;
        transport.open(c.fps, 10);
        transport.controller().seek(c.from);
        transport.model.stepFrame(c.direction, c.shift);
        EXPECT_DOUBLE_EQ(transport.controller().currentTime(), c.to);
    }
}

TEST(TransportModelTest, PlayAndPauseSwapTheLabelAndTooltip) {
    Transport transport;
    TransportModel& model = transport.model;
    EXPECT_EQ(model.playLabel(), "▶");
    EXPECT_EQ(model.playHelp(), "播放 空格");
    transport.model.togglePlayback();
    // Without a recording, toggling leaves playback stopped.
    EXPECT_FALSE(model.isPlaying()) << "nothing to play without a recording";

    transport.open();
    QSignalSpy playing(&model, &TransportModel::isPlayingChanged);
    model.togglePlayback();
    EXPECT_TRUE(transport.controller().isPlaying());
    EXPECT_EQ(model.playLabel(), "❚❚");
    EXPECT_EQ(model.playHelp(), "暂停 空格");
    model.togglePlayback();
    EXPECT_FALSE(transport.controller().isPlaying());
    EXPECT_EQ(model.playLabel(), "▶");
    EXPECT_EQ(model.playHelp(), "播放 空格");
    // Start and stop each emit one isPlayingChanged.
    EXPECT_EQ(playing.count(), 2);
}

TEST(TransportModelTest, ScrubbingSeeksToThePointersShareOfTheRecording) {
    struct Case {
        double pointerX;
        double width;
        double time;
    };
    Transport transport;
    transport.open(60, 10);
    QSignalSpy knob(&transport.model, &TransportModel::playheadFractionChanged);
    for (auto [pointerX, width, time] : std::array<Case, 5>{{
             {100, 200, 5},
             {50, 200, 2.5},
             {-30, 200, 0},   // past the left end
             {260, 200, 10},  // past the right end
             {0.5, 0, 5},     // a collapsed scrubber counts as 1 pt wide
         }}) {
        // The time is pointerX / width of the 10 s, clamped to the recording; a width of 0 counts
        // as 1, so 0.5 gives half the recording, 5 s.
        transport.model.scrub(pointerX, width);
        EXPECT_DOUBLE_EQ(transport.controller().currentTime(), time) << pointerX << " of " << width;
        EXPECT_DOUBLE_EQ(transport.model.playheadFraction(), time / 10);
    }
    // Each of the five scrubs lands on a new time, 5, 2.5, 0, 10 and then 5 s again, so the knob
    // is signalled five times.
    EXPECT_EQ(knob.count(), 5);
    // The last scrub left the playhead at 5 s.
    EXPECT_EQ(transport.model.currentTimeText(), "00:05.00");
}

}  // namespace
}  // namespace tavix
