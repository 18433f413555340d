// The zoom lane's segment blocks on the edit page in a real window under real input: blocks in each state,
// a tap that selects and seeks, mouse drags of a block and of each handle (with Alt held: no snapping), the
// trim bubble, the resize cursor, the bright grips of a drag and the context menu; with screenshots.
#include "editor/EditorPageModel.h"
#include "editor/support/TimelineFixtures.h"
#include "editor/timeline/SegmentDrag.h"
#include "editor/ui/EditorPageHarness.h"

#include <QQuickWindow>
#include <gtest/gtest.h>

namespace tavix::testing {
namespace {

// 20 s at 40 pt/s: an inferred segment with its eases, a hand-made one, a disabled one, a narrow one and
// one beyond the visible stretch; clicks at 3.0 and 9.0 for snapping.
TimelineRecording blocksRecording() {
    TimelineRecording r;
    r.duration = 40;
    r.clicks = {3.0, 9.0};
    r.segments = {{"inferred", 1, 4},
                  {"manual", 5, 8, true, true},
                  {"disabled", 10, 12.5, false},
                  {"narrow", 13.5, 13.7},
                  {"far", 35, 38}};
    return r;
}

class SegmentBlocksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(page.load());
        view = page.item("timelineView");
        ASSERT_TRUE(view);
        drag = view->property("segmentDrag").value<SegmentDrag*>();
        ASSERT_TRUE(drag);
        page.controller().open(writeTimelineRecording(page.rig.root, "20250314-093015.recording", blocksRecording()));
        page.state.setPxPerSec(40);
        page.window().waitFrames();
    }

    QQuickItem* block(const char* id) { return page.window().item(QString("segment:") + id); }
    QQuickItem* part(QQuickItem* under, const char* name) {
        return qobject_cast<QQuickItem*>(page.window().object(under, name));
    }
    const ZoomSegment segment(const char* id) { return *page.controller().segmentWithID(std::string(id)); }
    void screenshot(const char* name) { page.window().screenshot("editor", name, view); }

    EditorPageHarness page;
    QQuickItem* view = nullptr;
    SegmentDrag* drag = nullptr;
};

TEST_F(SegmentBlocksTest, BlocksShowOnlyWhatIsVisibleInTheirStates) {
    EXPECT_EQ(page.item("segmentRepeater")->property("count").toInt(), 4) << "the far segment has no block";
    EXPECT_EQ(block("inferred")->position(), QPointF(40, 4));
    EXPECT_EQ(block("inferred")->width(), 120);
    EXPECT_EQ(block("narrow")->width(), 8);
    EXPECT_TRUE(part(block("disabled"), "disabledStripes")->isVisible());
    EXPECT_FALSE(part(block("manual"), "disabledStripes")->isVisible());
    EXPECT_TRUE(part(block("inferred"), "easeOutMark")->isVisible());
    EXPECT_FALSE(part(block("narrow"), "rampIn")->isVisible());
    EXPECT_EQ(part(block("manual"), "levelLabel")->property("text").toString(), "2.0×");
    EXPECT_EQ(part(block("narrow"), "levelLabel")->property("text").toString(), "");

    page.window().click(block("manual"));
    EXPECT_EQ(page.state.selectedSegmentID(), "manual") << "a tap selects";
    EXPECT_DOUBLE_EQ(page.controller().currentTime(), 5) << "and seeks to the start";
    EXPECT_EQ(page.controller().timeline().segments.size(), 5u) << "the ground added nothing";
    page.window().waitFrames();
    screenshot("timeline-blocks");

    page.state.setPxPerSec(12);
    page.window().waitFrames();
    EXPECT_EQ(page.item("segmentRepeater")->property("count").toInt(), 5) << "all of them fit now";
    screenshot("timeline-blocks-narrow");
}

TEST_F(SegmentBlocksTest, DraggingABlockMovesItSnappingUnlessAltIsHeld) {
    UiWindow& window = page.window();
    // 60 pt right is 1.5 s: the start would go to 2.5; the click at 3.0 is 0.5 s away, beyond 8 pt (0.2 s).
    window.drag(block("inferred"), {60, 0}, 12);
    EXPECT_DOUBLE_EQ(segment("inferred").start, 2.5);
    EXPECT_DOUBLE_EQ(segment("inferred").end, 5.5) << "the length stays";
    EXPECT_EQ(page.state.selectedSegmentID(), "inferred");
    EXPECT_FALSE(drag->drag()) << "the drag ended with the release";

    // 18 pt more: 2.95 s snaps to the click at 3.0, unless Alt is held.
    window.drag(block("inferred"), {18, 0}, 6);
    EXPECT_DOUBLE_EQ(segment("inferred").start, 3.0);
    window.holdKey("alt");
    window.drag(block("inferred"), {-6, 0}, 4);  // 2.85 s: within reach of the click
    window.releaseKey("alt");
    EXPECT_NEAR(segment("inferred").start, 2.85, 1e-9);
    EXPECT_EQ(page.controller().timeline().segments.size(), 5u);
}

TEST_F(SegmentBlocksTest, DraggingEachHandleTrimsWithTheBubbleAndBrightGrips) {
    UiWindow& window = page.window();
    QQuickItem* right = part(block("manual"), "trimR");
    QQuickItem* grip = part(right, "grip");
    EXPECT_DOUBLE_EQ(grip->opacity(), 0.35);
    window.hover(right);
    window.waitFrames();
    EXPECT_EQ(window.window().cursor().shape(), Qt::SizeHorCursor) << "the resize cursor over a handle";

    // The right handle of 5–8 s, 80 pt right and held there: 10 s, snapping to the disabled segment's start.
    // (The handle moves with the edge: the pointer's steps are placed on the lane.)
    QQuickItem* lane = page.item("timelineLane");
    const QPointF pressed = right->mapToItem(lane, QPointF(right->width() / 2, right->height() / 2));
    window.press(right);
    window.hover(lane, pressed + QPointF(40, 0));
    window.hover(lane, pressed + QPointF(78, 0));
    window.waitFrames();
    EXPECT_DOUBLE_EQ(grip->opacity(), 0.85) << "the grips brighten during the drag";
    QQuickItem* bubble = page.item("trimBubbleBox");
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(page.item("trimBubbleTime")->property("text").toString(), "00:10.00");
    EXPECT_EQ(page.item("trimBubbleLabel")->property("text").toString(), "终点");
    EXPECT_DOUBLE_EQ(bubble->x(), 10 * 40 + 76 - 30);
    EXPECT_EQ(bubble->y(), 34);
    screenshot("timeline-trim-bubble");
    window.release();
    EXPECT_DOUBLE_EQ(segment("manual").end, 10);
    EXPECT_FALSE(bubble->isVisible());

    // The left handle with Alt held: exactly 20 pt (0.5 s) left, no snapping to the click at 3.0... or 4.0.
    QQuickItem* left = part(block("inferred"), "trimL");
    window.holdKey("alt");
    window.drag(left, {-20, 0}, 5);
    window.releaseKey("alt");
    EXPECT_DOUBLE_EQ(segment("inferred").start, 0.5);
    EXPECT_DOUBLE_EQ(segment("inferred").end, 4);
    EXPECT_DOUBLE_EQ(grip->opacity(), 0.35);
}

TEST_F(SegmentBlocksTest, TheContextMenuTogglesDuplicatesAndDeletes) {
    UiWindow& window = page.window();
    page.state.setSelectedSegmentID("inferred");
    window.click(block("manual"), Qt::RightButton);
    QObject* menu = window.object(view, "segmentMenu");
    ASSERT_TRUE(window.waitUntil([&] { return menu->property("opened").toBool(); }));
    EXPECT_FALSE(window.root()->property("page").value<EditorPageModel*>()->keysActive()) << "the page's keys rest";
    EXPECT_EQ(page.item("segmentMenuToggle")->property("text").toString(), "停用");
    EXPECT_EQ(page.item("segmentMenuDuplicate")->property("text").toString(), "复制");
    EXPECT_EQ(page.item("segmentMenuDelete")->property("text").toString(), "删除");
    const auto y = [&](const char* name) { return page.item(name)->mapToScene({0, 0}).y(); };
    EXPECT_LT(y("segmentMenuToggle"), y("segmentMenuDuplicate"));
    EXPECT_LT(y("segmentMenuDuplicate"), y("segmentMenuSeparator"));
    EXPECT_LT(y("segmentMenuSeparator"), y("segmentMenuDelete"));
    window.waitFrames();
    window.screenshot("editor", "timeline-segment-menu", nullptr);

    window.click(page.item("segmentMenuToggle"));
    ASSERT_TRUE(window.waitUntil([&] { return !menu->property("opened").toBool(); }));
    EXPECT_FALSE(segment("manual").enabled);

    window.click(block("manual"), Qt::RightButton);
    ASSERT_TRUE(window.waitUntil([&] { return menu->property("opened").toBool(); }));
    EXPECT_EQ(page.item("segmentMenuToggle")->property("text").toString(), "启用");
    window.click(page.item("segmentMenuDelete"));
    ASSERT_TRUE(window.waitUntil([&] { return !menu->property("opened").toBool(); }));
    EXPECT_FALSE(page.controller().segmentWithID(std::string("manual")));
    EXPECT_EQ(page.state.selectedSegmentID(), "inferred") << "another segment stays selected";

    window.click(block("inferred"), Qt::RightButton);
    ASSERT_TRUE(window.waitUntil([&] { return menu->property("opened").toBool(); }));
    window.click(page.item("segmentMenuDuplicate"));
    ASSERT_TRUE(window.waitUntil([&] { return !menu->property("opened").toBool(); }));
    ASSERT_TRUE(page.state.selectedSegmentID());
    EXPECT_NE(*page.state.selectedSegmentID(), "inferred") << "the copy is selected";
}

}  // namespace
}  // namespace tavix::testing
