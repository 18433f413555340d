// The timeline on the edit page in a real window under real input: its skeleton and lanes, the toolbar and
// zoom buttons, the zoom lane's click, the marker lane's clicks and tooltips, the ruler's scrub and the
// scroll area; with screenshots without a recording, at 24, 60 and 200 pt/s, of the badge and selection and
// of the marker tooltips.
#include "editor/EditorPageLook.h"
#include "editor/support/TimelineFixtures.h"
#include "editor/timeline/TimelineModel.h"
#include "editor/ui/EditorPageHarness.h"

#include <QQuickWindow>
#include <gtest/gtest.h>

#include <cmath>

namespace tavix::testing {
namespace {

// Both limits cap a waitUntil poll rather than pause for a fixed time, so a wait ends as soon as
// its condition holds and fails only after the full limit.
constexpr int kTooltipMs = 3000;       // the tooltip shows 0.7 s after the pointer rests
constexpr int kClickSettlesMs = 3000;  // a single click acts once the double-click interval has passed
// The page's main column, and the lanes' visible width in it (less the heads and their divider).
constexpr double kTimelineWidth = EditorPageHarness::kPageSize.width() - 288 - 1;
constexpr double kLanesWidth = kTimelineWidth - 76 - 1;
constexpr double kMarkerY = 13;  // the middle of the marker lane

// 60 s with clicks in, between and at the edges of segments, a zoom-in and a zoom-out mark, an enabled
// segment around the first click and a disabled one around a later click.
TimelineRecording demoRecording() {
    TimelineRecording r;
    r.duration = 60;
    // Against the segments below, 2.0 and 3.1 fall inside seg_a, 19.0 and 20.5 inside seg_b, 33.0
    // inside the disabled seg_c, and 12.25, 41.0, 47.5 and 52.0 outside every segment, which is
    // why the tests expect the marker at 12.25 to be grey.
    r.clicks = {2.0, 3.1, 12.25, 19.0, 20.5, 33.0, 41.0, 47.5, 52.0};
    // The zoom-in mark at 18 s and the zoom-out mark at 23 s sit exactly on seg_b's start and end.
    r.marks = {{18.0, true}, {23.0, false}};
    // The trailing false is what makes seg_c the disabled segment; the other two leave that field
    // at its default.
    r.segments = {{"seg_a", 1.5, 6.0}, {"seg_b", 18.0, 23.0}, {"seg_c", 31.0, 35.0, false}};
    return r;
}

// Compares only red, green and blue, each within the tolerance, and ignores alpha, so antialiased
// or blended pixels still match.
bool near(const QColor& a, const QColor& b, int tolerance = 2) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// An opaque grey with all three channels at the given fraction of white; for example, grey(0.42)
// comes to about 107 of 255.
QColor grey(double white) { return QColor::fromRgbF(white, white, white); }

class TimelineViewTest : public ::testing::Test {
protected:
    // Each test starts from a freshly loaded page, and a failed ASSERT ends SetUp at once. The
    // model is read from the view's own model property, so the tests inspect the same object the
    // QML draws from.
    void SetUp() override {
        ASSERT_TRUE(page.load());
        view = page.item("timelineView");
        ASSERT_TRUE(view);
        model = view->property("model").value<TimelineModel*>();
        ASSERT_TRUE(model);
        scroll = page.item("timelineScroll");
    }

    // Writes the recording as a package under the harness's scratch root and opens it through the
    // controller. It then waits for frames, so sizes and pixels reflect the new project before the
    // test reads them.
    void open(const TimelineRecording& recording) {
        page.controller().open(writeTimelineRecording(page.rig.root, "20250314-093015.recording", recording));
        page.window().waitFrames();
    }
    // Sets the scale through the page state rather than the toolbar, then waits for frames so that
    // the content widths and pixels follow.
    void setScale(double pxPerSec) {
        page.state.setPxPerSec(pxPerSec);
        page.window().waitFrames();
    }
    // Screenshots are cropped to the timeline view and filed under the editor area.
    void screenshot(const char* name) { page.window().screenshot("editor", name, view); }
    QQuickItem* item(const char* name) { return page.item(name); }
    QString text(const char* name) { return item(name)->property("text").toString(); }
    // Where an item sits in the timeline view.
    QPointF placeOf(const char* name) { return item(name)->mapToItem(view, QPointF(0, 0)); }
    double contentX() { return scroll->property("contentX").toDouble(); }
    QObject* markerTip() { return page.window().object(view, "markerTip"); }
    // Polls until the marker tooltip is open and shows exactly this text, and returns false once
    // kTooltipMs runs out. The tooltip object is looked up again on every poll.
    bool tipShows(const QString& tip) {
        return page.window().waitUntil(
            [&] { return markerTip()->property("opened").toBool() && markerTip()->property("text") == tip; },
            kTooltipMs);
    }

    EditorPageHarness page;
    QQuickItem* view = nullptr;
    TimelineModel* model = nullptr;
    QQuickItem* scroll = nullptr;
};

TEST_F(TimelineViewTest, TheSkeletonStacksToolbarHeadsAndLanesWithoutGaps) {
    // The lanes end at 121 + 34 = 155, so the view's 172 pt height leaves 17 pt below the zoom
    // lane.
    EXPECT_EQ(view->size(), QSizeF(kTimelineWidth, 172));
    EXPECT_EQ(item("timelineToolbar")->height(), 30);
    EXPECT_EQ(item("laneHeads")->width(), 76);
    // Across, 77 is the 76 pt heads plus the 1 pt divider; down, 31 is the 30 pt toolbar plus its
    // 1 pt hairline.
    EXPECT_EQ(placeOf("timelineTrack"), QPointF(77, 31)) << "below the hairline, right of the divider";
    EXPECT_EQ(item("timelineTrack")->width(), kLanesWidth);

    struct Lane {
        const char* lane;
        const char* head;  // nullptr: the ruler's empty box
        double y;
        double height;
    };
    // Each lane begins where the previous one ends (31 + 20 = 51, 51 + 26 = 77, 77 + 44 = 121), so
    // these positions also prove there are no gaps. Each head must share its lane's y and height.
    for (auto [lane, head, y, height] :
         {Lane{"ruler", nullptr, 31, 20}, Lane{"markerLane", "markerLaneHead", 51, 26},
          Lane{"videoLane", "videoLaneHead", 77, 44}, Lane{"timelineLane", "zoomLaneHead", 121, 34}}) {
        EXPECT_EQ(placeOf(lane).y(), y) << lane;
        EXPECT_EQ(item(lane)->height(), height) << lane;
        if (head) {
            EXPECT_EQ(placeOf(head).y(), y) << head << " lines up with its lane";
            EXPECT_EQ(item(head)->height(), height) << head;
        }
    }
    // Colours as the window shows them.
    UiWindow& window = page.window();
    // Here y 15 is mid-toolbar, y 30 is the first row below the toolbar's 30 pt, and x 76 is the
    // first column right of the 76 pt heads.
    EXPECT_EQ(window.pixel(view, {300, 15}).rgb(), TimelineLook::bg().rgb()) << "the toolbar";
    EXPECT_EQ(window.pixel(view, {300, 30}).rgb(), TimelineLook::border().rgb()) << "the hairline";
    EXPECT_EQ(window.pixel(view, {76, 100}).rgb(), TimelineLook::border().rgb()) << "the heads' divider";
    EXPECT_EQ(window.pixel(item("laneHeads"), {40, 40}).rgb(), TimelineLook::bg().rgb());
    EXPECT_EQ(window.pixel(item("markerLane"), {20, 5}).rgb(), TimelineLook::slot().rgb());
    // The expected colour is midway between greys 0.149 and 0.078, about 0.1135 or 29 of 255, and
    // it must match within near's tolerance of 2.
    EXPECT_TRUE(near(window.pixel(item("markerLane"), {20, 25}), grey((0.149 + 0.078) / 2))) << "the lane separator";
    EXPECT_EQ(window.pixel(item("timelineLane"), {20, 33}).rgb(), TimelineLook::slot().rgb())
        << "the zoom lane has no separator";
}

TEST_F(TimelineViewTest, WithoutARecordingTheContentIsFortyPointsWithOneTick) {
    // With no recording, the content is only the fixed 40 pt that is added to duration × scale, as
    // the 60 × 24 + 40 check below also shows.
    EXPECT_EQ(item("trackContent")->width(), 40);
    EXPECT_EQ(model->rulerTicks(0, kLanesWidth), (std::vector<timeline::RulerTick>{{0, "0:00"}}));
    EXPECT_FALSE(item("clip")->isVisible());
    EXPECT_FALSE(item("manualEditsBadge")->isVisible());
    EXPECT_FALSE(item("selectionInfo")->isVisible());
    page.window().click(item("zoomToFitButton"));
    // The default scale is 24 pt/s, and zoom-to-fit leaves it there when nothing is open.
    EXPECT_EQ(page.state.pxPerSec(), 24) << "\"▭\" has nothing to fit";
    // A y of 17 is the middle of the 34 pt zoom lane.
    page.window().click(item("timelineLane"), {100, 17});
    EXPECT_FALSE(page.state.selectedSegmentID()) << "no recording, no segment";
    screenshot("timeline-empty");
}

TEST_F(TimelineViewTest, ARecordingAtTwentyFourSixtyAndTwoHundredPointsPerSecond) {
    open(demoRecording());
    // 60 s at 24 pt/s is 1440 pt, and the fixed 40 pt brings the content to 1480.
    EXPECT_EQ(item("trackContent")->width(), 60 * 24 + 40);
    EXPECT_EQ(item("clip")->width(), 1440);
    EXPECT_EQ(item("clip")->height(), 36);
    // A linked click is an amber dot, a click outside every segment a grey one, the zoom-in mark a sky tick.
    UiWindow& window = page.window();
    // A marker's x is its time × 24, the current scale. Clicks are sampled at the lane's middle,
    // the zoom-in mark at y 6 near its top, and the zoom-out mark at y 20.
    EXPECT_TRUE(near(window.pixel(item("markerLane"), {2.0 * 24, kMarkerY}), TimelineLook::amber()));
    EXPECT_TRUE(near(window.pixel(item("markerLane"), {12.25 * 24, kMarkerY}), grey(0.42)));
    EXPECT_TRUE(near(window.pixel(item("markerLane"), {18.0 * 24, 6}), TimelineLook::sky())) << "the mark's top";
    EXPECT_TRUE(near(window.pixel(item("markerLane"), {23.0 * 24, 20}), grey(0.55)));
    screenshot("timeline-24");

    // At 60 pt/s the clip is 60 × 60 = 3600 pt.
    setScale(60);
    EXPECT_EQ(item("clip")->width(), 3600);
    screenshot("timeline-60");
    setScale(200);
    // At 200 pt/s the content is 60 × 200 + 40 = 12040 pt.
    EXPECT_EQ(item("trackContent")->width(), 12040);
    screenshot("timeline-200");
}

TEST_F(TimelineViewTest, TheZoomButtonsStepTheScale) {
    open(demoRecording());
    page.window().click(item("zoomInButton"));
    // Each zoom step multiplies the scale by 1.4, from 24 to 33.6; the content becomes 60 × 33.6 +
    // 40 = 2056 pt, and zooming out divides by 1.4 again.
    EXPECT_DOUBLE_EQ(page.state.pxPerSec(), 24 * 1.4);
    EXPECT_DOUBLE_EQ(item("trackContent")->width(), 60 * 24 * 1.4 + 40);
    page.window().click(item("zoomOutButton"));
    EXPECT_DOUBLE_EQ(page.state.pxPerSec(), 24);
    page.window().click(item("zoomToFitButton"));
    // For the 60 s recording, fit sets (900 − 76) / 60 ≈ 13.73 pt/s.
    EXPECT_DOUBLE_EQ(page.state.pxPerSec(), (900 - 76) / 60.0);
    page.window().screenshot("editor", "timeline-toolbar-zoom", item("timelineToolbar"));
}

TEST_F(TimelineViewTest, TheBadgeAndTheSelectedSegmentShowInTheToolbar) {
    TimelineRecording recording;
    recording.clicks = {2.0, 12.25};
    recording.inferred = true;
    open(recording);
    EXPECT_FALSE(item("manualEditsBadge")->isVisible()) << "inferred segments carry no hand edit";

    // The click at 480 pt is 20 s at 24 pt/s, and it adds a new segment, expected under the ID
    // user_20000.
    page.window().click(item("timelineLane"), {20 * 24, 17});  // 20 s, clear of both inferred segments
    EXPECT_EQ(page.state.selectedSegmentID(), "user_20000") << "the new segment is selected";
    EXPECT_TRUE(item("manualEditsBadge")->isVisible());
    EXPECT_TRUE(item("selectionInfo")->isVisible());
    EXPECT_EQ(text("selectionInfo"), "4.50s · 2.0×");
    EXPECT_EQ(text("toggleSegmentButton"), "停用");
    screenshot("timeline-selection");

    // The toggle flips the segment's enabled flag and its own label, while the selection stays on
    // the segment.
    page.window().click(item("toggleSegmentButton"));
    EXPECT_FALSE(page.controller().segmentWithID(std::string("user_20000"))->enabled);
    EXPECT_EQ(text("toggleSegmentButton"), "启用");
    EXPECT_EQ(page.state.selectedSegmentID(), "user_20000");
    page.window().screenshot("editor", "timeline-toolbar-disabled-segment", item("timelineToolbar"));

    // Deleting the selected segment also clears the selection, which hides both the selection info
    // and the delete button.
    page.window().click(item("timelineDeleteButton"));
    EXPECT_FALSE(page.controller().segmentWithID(std::string("user_20000")));
    EXPECT_FALSE(page.state.selectedSegmentID());
    EXPECT_FALSE(item("selectionInfo")->isVisible());
    EXPECT_FALSE(item("timelineDeleteButton")->isVisible());
}

TEST_F(TimelineViewTest, TheRulerSeeksFromThePressOnAndStopsAtTheEnd) {
    TimelineRecording recording = demoRecording();
    recording.withScreenMovie = true;
    open(recording);
    QQuickItem* ruler = item("ruler");
    // 120 pt at 24 pt/s is 5 s, so the press alone seeks to 5 and puts the playhead at x 120.
    page.window().press(ruler, {120, 10});
    EXPECT_EQ(page.controller().currentTime(), 5) << "a press without movement seeks";
    EXPECT_EQ(item("playhead")->x(), 120);
    page.window().release();

    setScale(10);                                    // the whole recording in view
    page.window().drag(ruler, {300, 10}, {300, 0});  // from 30 s to 20 s past the end
    // At 10 pt/s the drag ends at 300 + 300 = 600 pt. The time is held at the 60 s duration, and
    // the playhead at 60 × 10 = 600.
    EXPECT_EQ(page.controller().currentTime(), 60) << "the playhead stays at the end";
    EXPECT_EQ(item("playhead")->x(), 600);
}

TEST_F(TimelineViewTest, AClickOnAMarkerSeeksToItsClick) {
    TimelineRecording recording = demoRecording();
    recording.withScreenMovie = true;
    open(recording);
    page.window().click(item("markerLane"), {12.25 * 24, kMarkerY});
    // The seek is awaited rather than read at once, because a single click acts only after the
    // double-click interval has passed.
    EXPECT_TRUE(page.window().waitUntil([&] { return page.controller().currentTime() == 12.25; }, kClickSettlesMs));
    EXPECT_EQ(item("playhead")->x(), 12.25 * 24);
    EXPECT_TRUE(page.controller().segmentWithID(std::string("seg_a"))) << "a single click edits nothing";
    screenshot("timeline-playhead-on-marker");
}

TEST_F(TimelineViewTest, ADoubleClickOnAMarkerRemovesItsSegmentAndTheMarkerTurnsGrey) {
    open(demoRecording());
    QQuickItem* lane = item("markerLane");
    const QPointF marker(2.0 * 24, kMarkerY);
    // Hovering first lets the tooltip for the linked click at 2 s open before the double-click.
    page.window().hover(lane, marker);
    ASSERT_TRUE(tipShows("已挂效果 · 双击移除"));
    screenshot("timeline-marker-tooltip-linked");

    // Double-clicking the click at 2 s removes seg_a (1.5 to 6 s). The same marker is then a loose
    // click, drawn grey like the one at 12.25 s, and its tooltip text changes.
    page.window().doubleClick(lane, marker);
    EXPECT_FALSE(page.controller().segmentWithID(std::string("seg_a"))) << "the segment around the click went";
    EXPECT_TRUE(near(page.window().pixel(lane, marker), grey(0.42)));
    EXPECT_TRUE(tipShows("素材点 · 双击提升为效果"));
    screenshot("timeline-marker-tooltip-loose");

    page.window().hover(lane, {18.0 * 24, kMarkerY});
    EXPECT_TRUE(tipShows("手动放大标记"));
    page.window().hover(lane, {23.0 * 24 + 1, kMarkerY});
    EXPECT_TRUE(tipShows("手动还原标记"));
    screenshot("timeline-mark-tooltip");
    // 720 pt is 30 s at 24 pt/s, where no click or mark is under the pointer, so the tooltip must
    // hide.
    page.window().hover(lane, {30 * 24, kMarkerY});
    EXPECT_TRUE(page.window().waitUntil([&] { return !markerTip()->property("visible").toBool(); }))
        << "no marker, no tooltip";
}

TEST_F(TimelineViewTest, TheLanesScrollByWheelAndScrollBarButNotByDragging) {
    open(demoRecording());
    setScale(200);
    QQuickItem* lanes = item("videoLane");
    // (Only the first turn of a test program's wheel reaches Qt: after the pointer has moved, Xvfb's XTest
    // wheel clicks no longer come through as wheel events.)
    page.window().wheel(lanes, {100, 20}, 3);
    // Three wheel notches scroll the content by three times kWheelNotchPoints. The ruler and
    // marker canvases move to contentX, so they paint only the visible stretch.
    EXPECT_EQ(contentX(), 3 * TimelineModel::kWheelNotchPoints);
    EXPECT_EQ(item("rulerCanvas")->x(), contentX()) << "the ruler covers the visible stretch";
    EXPECT_EQ(item("markerCanvas")->x(), contentX());

    page.window().drag(lanes, {400, 20}, {-300, 0});
    EXPECT_EQ(contentX(), 3 * TimelineModel::kWheelNotchPoints) << "a drag on the lanes does not scroll";

    page.window().drag(item("timelineScrollBar"), {20, 8}, {200, 0});
    // A 200 pt move of the scroll bar moves the 12040 pt content much further, because the bar
    // maps all of it onto the much shorter visible width.
    EXPECT_GT(contentX(), 3000) << "the scroll bar does";
    EXPECT_EQ(item("rulerCanvas")->x(), contentX());
    screenshot("timeline-200-scrolled");

    page.window().click(item("zoomToFitButton"));
    // Zoom-to-fit shrinks the content, and contentX must then be at most the new content width
    // minus the visible lanes' width.
    EXPECT_LE(contentX(), item("trackContent")->width() - kLanesWidth) << "zoomed out, the view stays on the content";
    screenshot("timeline-fit-after-scrolling");
}

}  // namespace
}  // namespace tavix::testing
