// What the timeline decides, on the real editor controller with recordings in a scratch library: its scale
// and widths, the toolbar's texts and actions, the zoom lane's click, the marker lane's clicks and tooltips
// and the wheel.
#include "editor/support/TimelineFixtures.h"
#include "editor/timeline/TimelineModel.h"
#include "render/support/ControllerFixtures.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tavix {
namespace {

using testing::ControllerRig;
using testing::TimelineRecording;

// Seconds given to the model as its double-click window. The marker tests advance the rig's clock
// by it, or by more, to let a pending single click fire.
constexpr double kDoubleClickInterval = 0.4;

// A timeline model on a controller with a recording library, on the rig's hand-moved clock.
struct Timeline {
    Timeline() {
        TimelineModel::Services services;
        // Timers come from the rig's hand-moved clock, so they fire only when a test advances it.
        // Capturing `this` relies on `model` being declared after `rig`, so the model is destroyed
        // first.
        services.makeTimer = [this] { return rig.timing.makeTimer(); };
        services.doubleClickInterval = kDoubleClickInterval;
        model = std::make_unique<TimelineModel>(std::move(services));
        model->setController(rig.controller.get());
        model->setUi(&ui);
    }

    PreviewController& controller() { return *rig.controller; }
    void open(const TimelineRecording& recording) {
        // Every test that opens a recording writes it under the same name in the rig's scratch
        // library.
        controller().open(testing::writeTimelineRecording(rig.root, "a.recording", recording));
    }

    ControllerRig rig;
    EditorUIState ui;
    std::unique_ptr<TimelineModel> model;
};

// A 60 s recording with clicks at 2, 12.25 and 30 s and one segment, seg_a, from 1.5 to 6 s,
// around the first click.
TimelineRecording oneSegment() {
    TimelineRecording r;
    r.duration = 60;
    r.clicks = {2.0, 12.25, 30};
    r.segments = {{"seg_a", 1.5, 6.0}};
    return r;
}

TEST(TimelineModelTest, WidthsAndThePlayheadFollowTheScaleAndTheRecording) {
    Timeline timeline;
    // Without a recording the content is only the 40 pt margin.
    EXPECT_EQ(timeline.model->contentWidth(), 40) << "no recording";
    EXPECT_EQ(timeline.model->clipWidth(), 0);
    QSignalSpy scale(timeline.model.get(), &TimelineModel::scaleChanged);
    timeline.open(oneSegment());
    EXPECT_GE(scale.count(), 1);
    // At the default 24 pt/s, 60 s make a 1440 pt clip, and the margin adds 40 pt.
    EXPECT_EQ(timeline.model->contentWidth(), 60 * 24 + 40);
    EXPECT_EQ(timeline.model->clipWidth(), 1440);

    QSignalSpy playhead(timeline.model.get(), &TimelineModel::playheadXChanged);
    timeline.ui.setPxPerSec(100);
    // At 100 pt/s the width is 60 × 100 + 40.
    EXPECT_EQ(timeline.model->contentWidth(), 6040);
    EXPECT_EQ(playhead.count(), 1);
    // The playhead x is recomputed and signalled on a scale change even though, at 0 s, it stays
    // at 0.
    EXPECT_EQ(timeline.model->playheadX(), 0);
}

TEST(TimelineModelTest, ZoomButtonsChangeTheSharedScale) {
    Timeline timeline;
    timeline.model->zoomToFit();
    EXPECT_EQ(timeline.ui.pxPerSec(), 24) << "without a recording \"▭\" changes nothing";
    TimelineRecording r;
    r.duration = 2;
    timeline.open(r);
    timeline.model->zoomToFit();
    // A 2 s recording fits at 412 pt/s, above the 200 pt/s that "+" steps up to.
    EXPECT_EQ(timeline.ui.pxPerSec(), 412);
    timeline.model->zoomIn();
    EXPECT_EQ(timeline.ui.pxPerSec(), 412) << "\"+\" never lowers the scale";
    timeline.model->zoomOut();
    // "-" divides the scale by 1.4.
    EXPECT_DOUBLE_EQ(timeline.ui.pxPerSec(), 412 / 1.4);
}

TEST(TimelineModelTest, TheToolbarShowsTheSelectedSegmentWhileItExists) {
    Timeline timeline;
    timeline.open(oneSegment());
    EXPECT_FALSE(timeline.model->hasSelectedSegment());
    EXPECT_EQ(timeline.model->selectionInfo(), "");

    QSignalSpy selection(timeline.model.get(), &TimelineModel::selectionChanged);
    timeline.ui.setSelectedSegmentID("seg_a");
    EXPECT_EQ(selection.count(), 1);
    EXPECT_TRUE(timeline.model->hasSelectedSegment());
    // The info is the segment's length, 6.0 − 1.5 = 4.5 s, and its level.
    EXPECT_EQ(timeline.model->selectionInfo(), "4.50s · 2.0×");
    // The toggle's title depends on whether the selected segment is enabled.
    EXPECT_EQ(timeline.model->toggleTitle(), "停用");

    timeline.controller().updateSegment(std::string("seg_a"), PreviewController::SegmentField::level, 2.55);
    // A level of 2.55 shows as 2.5×.
    EXPECT_EQ(timeline.model->selectionInfo(), "4.50s · 2.5×") << "it follows the segment's edits";

    timeline.ui.setSelectedSegmentID("gone");
    EXPECT_FALSE(timeline.model->hasSelectedSegment()) << "an id that names no segment hides the info";
    EXPECT_EQ(timeline.ui.selectedSegmentID(), "gone") << "and the selection stays";
}

TEST(TimelineModelTest, ToggleKeepsTheSelectionAndRebuildsOnceDeleteClearsIt) {
    Timeline timeline;
    timeline.open(oneSegment());
    timeline.ui.setSelectedSegmentID("seg_a");
    const auto* renderer = timeline.controller().renderer();
    const auto trackBefore = renderer->settings().cameraTrack;
    QSignalSpy segments(&timeline.controller(), &PreviewController::timelineChanged);

    timeline.model->toolbarToggle("seg_a");
    EXPECT_FALSE(timeline.controller().timeline().segments[0].enabled);
    EXPECT_EQ(timeline.model->toggleTitle(), "启用");
    EXPECT_EQ(timeline.ui.selectedSegmentID(), "seg_a");
    EXPECT_NE(renderer->settings().cameraTrack, trackBefore) << "the camera path was rebuilt";
    // A toggle emits timelineChanged twice: once for the edit and once for the camera path rebuilt
    // after it.
    EXPECT_EQ(segments.count(), 2) << "the toggle, then one rebuild";
    EXPECT_TRUE(timeline.controller().hasPendingSave());

    timeline.model->toolbarDelete("seg_a");
    EXPECT_TRUE(timeline.controller().timeline().segments.empty());
    // Deleting clears the selection, unlike the toggle above, which kept it.
    EXPECT_FALSE(timeline.ui.selectedSegmentID());
    EXPECT_TRUE(timeline.controller().canUndo());
}

TEST(TimelineModelTest, AClickOnTheZoomLaneAddsASegmentThereAndSelectsIt) {
    Timeline timeline;
    timeline.model->addSegmentAt(240);
    EXPECT_FALSE(timeline.ui.selectedSegmentID()) << "no recording, no segment";

    timeline.open(oneSegment());
    // At 24 pt/s, x = 240 is 10 s; the new segment starts kNewSegmentLeadIn earlier.
    timeline.model->addSegmentAt(240);  // 10 s at 24 pt/s
    ASSERT_TRUE(timeline.ui.selectedSegmentID());
    const auto added = timeline.controller().segmentWithID(timeline.ui.selectedSegmentID());
    ASSERT_TRUE(added);
    EXPECT_DOUBLE_EQ(added->start, 10 - PreviewController::kNewSegmentLeadIn);
    EXPECT_EQ(added->id, "user_10000");

    // 96 / 24 = 4 s falls inside seg_a, from 1.5 to 6 s, so no segment is added.
    timeline.model->addSegmentAt(96);  // 4 s: inside seg_a, no room
    EXPECT_EQ(timeline.ui.selectedSegmentID(), "user_10000") << "no room: the selection stays";
    EXPECT_EQ(timeline.controller().timeline().segments.size(), 2u);
}

TEST(TimelineModelTest, TheRulerSeeksToTheTimeUnderThePointerWithinTheRecording) {
    Timeline timeline;
    TimelineRecording r = oneSegment();
    // These tests seek, so the recording is written with a screen movie.
    r.withScreenMovie = true;
    timeline.open(r);
    struct Case {
        double x;
        double seconds;
    };
    // x is divided by 24 pt/s and clamped to the recording: 120 is 5 s, 500 pt past the end is 60
    // s, and −30 is 0 s.
    for (auto [x, seconds] : std::vector<Case>{{120, 5}, {12.25 * 24, 12.25}, {60 * 24 + 500, 60}, {-30, 0}}) {
        timeline.model->scrubAt(x);
        EXPECT_DOUBLE_EQ(timeline.controller().currentTime(), seconds) << x;
        EXPECT_DOUBLE_EQ(timeline.model->playheadX(), seconds * 24) << x;
    }
}

TEST(TimelineModelTest, ASingleClickOnAMarkerSeeksOnceNoSecondClickCame) {
    Timeline timeline;
    TimelineRecording r = oneSegment();
    r.withScreenMovie = true;
    timeline.open(r);
    // The tap lands 2 pt to the right of the marker at 12.25 s and still hits it, but the seek
    // waits until the double-click window has passed.
    timeline.model->markerTapped(12.25 * 24 + 2, 1);
    EXPECT_EQ(timeline.controller().currentTime(), 0) << "a second click may still come";
    timeline.rig.timing.advance(kDoubleClickInterval);
    EXPECT_EQ(timeline.controller().currentTime(), 12.25);

    timeline.model->markerTapped(48, 1);
    // The second tap, counted 2, cancels the pending seek of the first, so time stays at 12.25 s.
    timeline.model->markerTapped(48, 2);
    timeline.rig.timing.advance(1);
    EXPECT_EQ(timeline.controller().currentTime(), 12.25) << "a double click does not seek";
    // 200 pt is about 8.3 s, where there is no click.
    timeline.model->markerTapped(200, 1);  // no marker there
    timeline.rig.timing.advance(1);
    EXPECT_EQ(timeline.controller().currentTime(), 12.25);
}

TEST(TimelineModelTest, ADoubleClickOnAMarkerTogglesItsEffectAndItsTooltipFollows) {
    Timeline timeline;
    timeline.open(oneSegment());
    // 48 pt is the click at 2 s, which lies within seg_a, so the tooltip offers removal, placed at
    // the pointer's x.
    timeline.model->setHoverX(48);  // the click at 2 s, inside seg_a
    EXPECT_EQ(timeline.model->hoverTip(), "已挂效果 · 双击移除");
    EXPECT_EQ(timeline.model->hoverTipX(), 48);

    QSignalSpy lanes(timeline.model.get(), &TimelineModel::lanesChanged);
    timeline.model->markerTapped(48, 1);
    timeline.rig.timing.advance(0.1);
    // A double tap on a click inside a segment removes that segment, and the lane and tooltip are
    // updated to match.
    timeline.model->markerTapped(48, 2);
    EXPECT_TRUE(timeline.controller().timeline().segments.empty()) << "the segment around the click went";
    EXPECT_GE(lanes.count(), 1);
    EXPECT_FALSE(timeline.model->markerLane().isLinked(2.0));
    EXPECT_EQ(timeline.model->hoverTip(), "素材点 · 双击提升为效果");

    timeline.model->markerTapped(48, 1);
    // A double tap on the same click, now without a segment, adds a new segment linked to it.
    timeline.model->markerTapped(48, 2);
    ASSERT_EQ(timeline.controller().timeline().segments.size(), 1u) << "and a new one came back";
    EXPECT_TRUE(timeline.model->markerLane().isLinked(2.0));

    timeline.model->setHoverX(200);
    EXPECT_EQ(timeline.model->hoverTip(), "") << "no marker under the pointer";
    // A negative hover x means the pointer has left, and the tooltip clears.
    timeline.model->setHoverX(-1);
    EXPECT_EQ(timeline.model->hoverTip(), "");
}

TEST(TimelineModelTest, TheWheelScrollsSidewaysWithinTheContent) {
    Timeline timeline;
    // 60 × 24 + 40 = 1480 pt of content in a 771 pt viewport, so scrolling stops at 709.
    timeline.open(oneSegment());  // 1480 pt of content
    struct Case {
        double from;
        QPointF angle;
        QPointF pixels;
        double to;
    };
    // 120 units of wheel angle move 60 pt, down moving later. The larger axis wins, so −240
    // sideways gives +120. Touchpad pixels take precedence over the angle, and the result is
    // clamped to 0 through 709.
    for (auto [from, angle, pixels, to] : std::vector<Case>{{0, {0, -120}, {}, 60},  // a notch down: later
                                                            {100, {0, 120}, {}, 40},
                                                            {100, {-240, 30}, {}, 220},        // the larger axis
                                                            {100, {0, -120}, {0, -7.4}, 107},  // touchpad points
                                                            {0, {0, 120}, {}, 0},
                                                            {700, {0, -360}, {}, 709}})  // 1480 - 771
        EXPECT_EQ(timeline.model->wheelScrolled(from, 771, angle, pixels), to) << from;
}

}  // namespace
}  // namespace tavix
