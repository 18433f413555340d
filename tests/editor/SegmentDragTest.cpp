// What the segment blocks decide, on the real editor controller with generated recordings: how a block is
// drawn, moving and trimming with snapping and the minimum length, the trim bubble, the context menu's
// selection rules, one undo step and one camera rebuild per drag, and a cancelled drag.
#include "editor/support/TimelineFixtures.h"
#include "editor/timeline/SegmentBlockLook.h"
#include "editor/timeline/SegmentDrag.h"
#include "render/support/ControllerFixtures.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <string>

namespace tavix {
namespace {

using testing::ControllerRig;
using testing::TimelineRecording;
using timeline::segmentBlockLook;
using Mode = SegmentDrag::Mode;

// The drag is wired to the controller and the UI state before the recording opens. setScale sets
// the points per second that every pixel offset below is converted with.
struct Blocks {
    explicit Blocks(const TimelineRecording& recording) {
        drag.setController(rig.controller.get());
        drag.setUi(&ui);
        controller().open(testing::writeTimelineRecording(rig.root, "a.recording", recording));
    }

    PreviewController& controller() { return *rig.controller; }
    // This dereferences the lookup, so it is only for ids the recording still holds.
    ZoomSegment segment(const std::string& id) { return *controller().segmentWithID(id); }
    void setScale(double pxPerSec) { ui.setPxPerSec(pxPerSec); }

    ControllerRig rig;
    EditorUIState ui;
    SegmentDrag drag;
};

TimelineRecording tenSeconds(std::vector<TimelineRecording::Span> segments) {
    TimelineRecording r;
    r.duration = 10;
    r.segments = std::move(segments);
    return r;
}

// Only start and end are set; the other fields keep their defaults, which the look tests then
// change one at a time.
ZoomSegment span(double start, double end) {
    ZoomSegment s;
    s.start = start;
    s.end = end;
    return s;
}

// At 24 pt/s a 0.2 s segment would be 4.8 pt wide, so it is drawn at the 8 pt minimum, with no
// ramps and no label. The eased segment is 200 pt wide at 100 pt/s, and each 1 s ease would take
// 100 pt before the cap.
TEST(SegmentBlockLookTest, WidthRampsMarkAndLabelFollowTheScale) {
    const auto narrow = segmentBlockLook(span(1, 1.2), 24);
    EXPECT_DOUBLE_EQ(narrow.x, 24);
    EXPECT_EQ(narrow.width, 8) << "the minimum width";
    EXPECT_FALSE(narrow.showsRamps);
    EXPECT_EQ(narrow.label, "");

    ZoomSegment second = span(0, 1);
    second.level = 2;
    const auto at30 = segmentBlockLook(second, 30);
    EXPECT_TRUE(at30.showsRamps);
    EXPECT_EQ(at30.label, "") << "30 pt is too narrow for the label";
    EXPECT_EQ(segmentBlockLook(second, 45).label, "2.0×");

    ZoomSegment eased = span(2, 4);
    eased.easeIn = 1;
    eased.easeOut = 1;
    const auto wide = segmentBlockLook(eased, 100);
    EXPECT_DOUBLE_EQ(wide.rampInWidth, 90) << "capped at 0.45 of 200";
    EXPECT_DOUBLE_EQ(wide.rampOutWidth, 90);
    EXPECT_TRUE(wide.showsEaseOutMark);
    EXPECT_DOUBLE_EQ(wide.easeOutMarkX, 100);
}

TEST(SegmentBlockLookTest, FillStrokeAndLabelGreyTellTheState) {
    ZoomSegment s = span(0, 2);
    EXPECT_EQ(segmentBlockLook(s, 50).fillOpacity, 0.18) << "inferred";
    s.isManual = true;
    EXPECT_EQ(segmentBlockLook(s, 50).fillOpacity, 0.3) << "hand-made";
    EXPECT_EQ(segmentBlockLook(s, 50).strokeOpacity, 0.5);
    EXPECT_EQ(segmentBlockLook(s, 50).labelGrey, 0.92);
    s.enabled = false;
    EXPECT_EQ(segmentBlockLook(s, 50).fillOpacity, 0.08) << "disabled, hand-made or not";
    EXPECT_EQ(segmentBlockLook(s, 50).strokeOpacity, 0.22);
    EXPECT_EQ(segmentBlockLook(s, 50).labelGrey, 0.5);
}

// At 10 pt/s, 200 pt is +20 s. The 4.5 s length is kept and the block stops at 10 s, so start is
// 5.5. Each event counts from the values at the drag's start, not from the previous event: +10 pt
// after the other moves gives 2 + 1 = 3.
TEST(SegmentDragTest, AMoveKeepsTheLengthAndStopsAtTheRecordingsEnds) {
    Blocks blocks(tenSeconds({{"a", 2, 6.5}}));
    blocks.setScale(10);
    blocks.drag.moveDragChanged("a", 30, 30 + 200, true);  // +20 s
    EXPECT_EQ(blocks.segment("a").start, 5.5);
    EXPECT_EQ(blocks.segment("a").end, 10);
    EXPECT_EQ(blocks.ui.selectedSegmentID(), "a") << "a drag selects its segment";
    blocks.drag.moveDragChanged("a", 30, 30 - 500, true);
    EXPECT_EQ(blocks.segment("a").start, 0);
    EXPECT_EQ(blocks.segment("a").end, 4.5);
    blocks.drag.moveDragChanged("a", 30, 40, true);
    EXPECT_EQ(blocks.segment("a").start, 3) << "from the start values plus the whole translation";
}

// The minimum length is the larger of 0.3 s and 24 pt. At 100 pt/s, 24 pt is only 0.24 s, so 0.3 s
// holds (start 5.7); at 10 pt/s it is 2.4 s (start 6 − 2.4 = 3.6). A segment already shorter than
// that is not pushed out of 0…10: 0–1 and 9–10 stay put.
TEST(SegmentDragTest, TrimsKeepTheMinimumLengthInsideTheRecording) {
    struct Case {
        const char* what;
        double pxPerSec;
        double start, end;
        Mode mode;
        double dx;
        double expectedStart, expectedEnd;
    };
    const Case cases[] = {
        {"left trim at 100 pt/s: 0.3 s", 100, 2, 6, Mode::TrimL, 1000, 5.7, 6},
        {"left trim at 10 pt/s: 24 pt", 10, 2, 6, Mode::TrimL, 100, 3.6, 6},
        {"right trim stops 0.3 s after the start", 100, 2, 6, Mode::TrimR, -1000, 2, 2.3},
        {"a left trim never stores a negative start", 10, 0, 1, Mode::TrimL, 50, 0, 1},
        {"a right trim never passes the recording's end", 10, 9, 10, Mode::TrimR, -50, 9, 10},
        {"right trim past the end stops there", 100, 2, 6, Mode::TrimR, 5000, 2, 10},
    };
    for (const Case& c : cases) {
        Blocks blocks(tenSeconds({{"a", c.start, c.end}}));
        blocks.setScale(c.pxPerSec);
        blocks.drag.trimDragChanged("a", c.mode, 0, c.dx, true);
        EXPECT_DOUBLE_EQ(blocks.segment("a").start, c.expectedStart) << c.what;
        EXPECT_DOUBLE_EQ(blocks.segment("a").end, c.expectedEnd) << c.what;
        // The trim bubble names the edge, shows its clamped time and stands at time × scale.
        ASSERT_TRUE(blocks.drag.hoverInfo()) << c.what;
        const bool left = c.mode == Mode::TrimL;
        EXPECT_EQ(blocks.drag.hoverInfo()->label, left ? "起点" : "终点") << c.what;
        EXPECT_DOUBLE_EQ(blocks.drag.hoverInfo()->time, left ? c.expectedStart : c.expectedEnd) << c.what;
        EXPECT_DOUBLE_EQ(blocks.drag.hoverInfo()->x, blocks.drag.hoverInfo()->time * c.pxPerSec) << c.what;
    }
}

// The threshold is 8 pt, here 0.8 s. The candidates are the playhead (2), the click (3) and the
// other segment's edges (8.5, 9.5). At 2.5 the playhead and the click are both 0.5 away and the
// playhead wins; at 2.6 the click is nearer. A later candidate replaces an earlier one only when
// it is strictly nearer.
TEST(SegmentDragTest, SnappingTakesTheStrictlyNearestCandidateInOrder) {
    TimelineRecording r = tenSeconds({{"dragged", 6, 7}, {"other", 8.5, 9.5}});
    r.clicks = {3.0};
    Blocks blocks(r);
    blocks.controller().seek(2.0);
    blocks.setScale(10);  // 0.8 s
    struct Case {
        double t;
        bool bypass;
        double expected;
    };
    const Case cases[] = {{2.5, false, 2.0}, {2.6, false, 3.0}, {3.7, false, 3.0},
                          {4.0, false, 4.0}, {3.2, true, 3.2},  {8.8, false, 8.5}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(blocks.drag.snapTime("dragged", c.bypass, c.t), c.expected) << c.t;
    EXPECT_DOUBLE_EQ(blocks.drag.snapTime("dragged", false, 6.3), 6.3) << "its own edges never";
    EXPECT_DOUBLE_EQ(blocks.drag.snapTime("other", false, 9.0), 9.0) << "nor for the other segment";
    EXPECT_DOUBLE_EQ(blocks.drag.snapTime("dragged", false, 9.0), 8.5) << "a tie: the start, tried first";
    blocks.setScale(16);  // 0.5 s: nothing lies strictly within it
    EXPECT_DOUBLE_EQ(blocks.drag.snapTime("dragged", false, 9.0), 9.0);
}

// At 24 pt/s the press at 120 pt is 5 s, and moving 43.2 pt left is −1.8 s, giving 3.2 s. That
// snaps to the playhead 0.2 s away; the Alt flag on the next move leaves 3.2.
TEST(SegmentDragTest, ZoomMarksAreCandidatesAndAltSwitchesSnappingOffPerEvent) {
    TimelineRecording r = tenSeconds({{"a", 5, 8}});
    r.marks = {{1.0, true}};
    Blocks blocks(r);
    blocks.controller().seek(3.0);
    blocks.setScale(24);  // a third of a second
    EXPECT_DOUBLE_EQ(blocks.drag.snapTime("a", false, 1.2), 1.0);

    blocks.drag.press("a", Mode::TrimL, 120, 10);     // 5 s
    blocks.drag.pointerMoved(120 - 43.2, 10, false);  // 3.2 s
    EXPECT_DOUBLE_EQ(blocks.segment("a").start, 3.0) << "snapped to the playhead";
    blocks.drag.pointerMoved(120 - 43.2, 10, true);
    EXPECT_DOUBLE_EQ(blocks.segment("a").start, 3.2) << "Alt held";
    blocks.drag.release();
}

// 59.996 rounds to hundredths as 60.00, which carries into the minutes as 01:00.00.
TEST(SegmentDragTest, TheBubbleFollowsTheEdgeOnScreenAndRoundsItsTime) {
    EXPECT_EQ(SegmentDrag::bubbleX(2000, 0, 76, 700, 70), 630) << "kept inside the view";
    EXPECT_EQ(SegmentDrag::bubbleX(0, 0, 76, 700, 70), 76);
    EXPECT_EQ(SegmentDrag::bubbleX(2000, 1800, 76, 700, 70), 246) << "where the edge stands when scrolled";
    EXPECT_EQ(SegmentDrag::bubbleTimeText(75.5), "01:15.50");
    EXPECT_EQ(SegmentDrag::bubbleTimeText(59.996), "01:00.00");
    EXPECT_EQ(SegmentDrag::bubbleTimeText(0), "00:00.00");
    EXPECT_EQ(SegmentDrag::bubbleTimeText(3599.5), "59:59.50");
}

// A move press needs at least 3 pt of travel before it drags, so (2, 1) stays a tap, which selects
// b and seeks to its start. A trim starts from 1 pt; its 0.1 s would end a at 4.1 s, short of the
// 2.4 s minimum at 10 pt/s, so the end goes to 2 + 2.4 = 4.4.
TEST(SegmentDragTest, ThePointerTapsBelowTheThresholdAndDragsFromIt) {
    Blocks blocks(tenSeconds({{"a", 2, 4}, {"b", 6, 8}}));
    blocks.setScale(10);
    blocks.drag.press("b", Mode::Move, 70, 10);
    blocks.drag.pointerMoved(72, 11, false);
    EXPECT_FALSE(blocks.drag.drag()) << "under 3 pt";
    blocks.drag.release();
    EXPECT_EQ(blocks.ui.selectedSegmentID(), "b") << "a tap selects";
    EXPECT_DOUBLE_EQ(blocks.controller().currentTime(), 6) << "and seeks to the start";

    blocks.drag.press("a", Mode::TrimR, 40, 10);
    blocks.drag.pointerMoved(41, 10, true);
    ASSERT_TRUE(blocks.drag.drag()) << "a trim starts from 1 pt";
    EXPECT_EQ(blocks.drag.drag()->mode, Mode::TrimR);
    EXPECT_EQ(blocks.drag.drag()->origEnd, 4);
    EXPECT_EQ(blocks.ui.selectedSegmentID(), "a");
    // The drag in progress is on a, so a trim event naming b is ignored.
    blocks.drag.trimDragChanged("b", Mode::TrimL, 0, 10, true);
    EXPECT_EQ(blocks.segment("b").start, 6) << "an event for another segment does nothing";
    blocks.drag.release();
    EXPECT_FALSE(blocks.drag.drag());
    EXPECT_FALSE(blocks.drag.hoverInfo());
    EXPECT_DOUBLE_EQ(blocks.segment("a").end, 4.4) << "24 pt at 10 pt/s: the minimum length lengthens it";
}

// Both endings are checked alike. Twenty 1 pt moves at 10 pt/s move a by 2 s, and the camera track
// stays unchanged until the drag ends; then one rebuild and one undo step follow, and undo
// restores start 2. A cancel keeps the moved position rather than reverting it.
TEST(SegmentDragTest, ADragIsOneUndoStepAndOneRebuildAndACancelEndsItAlike) {
    for (const bool cancelled : {false, true}) {
        Blocks blocks(tenSeconds({{"a", 2, 4}}));
        blocks.setScale(10);
        const auto* renderer = blocks.controller().renderer();
        const auto trackBefore = renderer->settings().cameraTrack;
        const size_t undoBefore = blocks.controller().undoStack().size();
        QSignalSpy dragChanged(&blocks.drag, &SegmentDrag::dragChanged);

        blocks.drag.press("a", Mode::Move, 30, 10);
        for (int step = 1; step <= 20; ++step) {
            blocks.drag.pointerMoved(30 + step, 10, true);
            blocks.rig.timing.advance(0.05);
        }
        EXPECT_EQ(renderer->settings().cameraTrack, trackBefore) << "no rebuild while dragging";
        if (cancelled)
            blocks.drag.cancel();
        else
            blocks.drag.release();
        EXPECT_FALSE(blocks.drag.drag());
        EXPECT_EQ(dragChanged.count(), 2) << "began and ended";
        EXPECT_NE(renderer->settings().cameraTrack, trackBefore) << "rebuilt when the drag ended";
        EXPECT_EQ(blocks.controller().undoStack().size(), undoBefore + 1);
        EXPECT_DOUBLE_EQ(blocks.segment("a").start, 4);
        EXPECT_EQ(blocks.ui.selectedSegmentID(), "a") << "selected, never tapped";
        blocks.controller().undo();
        EXPECT_DOUBLE_EQ(blocks.segment("a").start, 2);
    }
}

// Duplicating selects the copy, and an unknown id duplicates nothing and keeps the selection.
// Deleting clears the selection only when the deleted segment was the selected one.
TEST(SegmentDragTest, TheMenuTogglesDuplicatesAndDeletes) {
    Blocks blocks(tenSeconds({{"a", 1, 2}, {"b", 4, 5}}));
    blocks.drag.menuToggle("a");
    EXPECT_FALSE(blocks.segment("a").enabled);

    blocks.ui.setSelectedSegmentID("b");
    blocks.drag.menuDuplicate("a");
    ASSERT_TRUE(blocks.ui.selectedSegmentID());
    EXPECT_NE(*blocks.ui.selectedSegmentID(), "b") << "the copy is selected";
    const std::string copy = *blocks.ui.selectedSegmentID();
    EXPECT_TRUE(blocks.controller().segmentWithID(copy));

    blocks.drag.menuDuplicate("missing");
    EXPECT_EQ(blocks.ui.selectedSegmentID(), copy) << "no copy: the selection stays";

    blocks.drag.menuDelete("a");
    EXPECT_FALSE(blocks.controller().segmentWithID(std::string("a")));
    EXPECT_EQ(blocks.ui.selectedSegmentID(), copy) << "another segment stays selected";
    blocks.drag.menuDelete(QString::fromStdString(copy));
    EXPECT_FALSE(blocks.ui.selectedSegmentID()) << "deleting the selected one clears it";
}

}  // namespace
}  // namespace tavix
