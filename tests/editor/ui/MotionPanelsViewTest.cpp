// The motion and segments panels in the edit page under real input: the ease tiles' loop (selected,
// hovered, left), the motion panel's conditional rows and its reset alert (Escape cancels), the segments
// list and the selected-segment card (following shows the dead-zone group at once, a card drag is one undo
// step, a row click seeks and keeps the selection); with screenshots of each state.
#include "editor/EditorPageModel.h"
#include "editor/ui/EditorPageHarness.h"

#include <QQmlProperty>
#include <gtest/gtest.h>

namespace tavix::testing {
namespace {

// Deadlines, generous for a busy machine (waits end as soon as the condition holds).
constexpr int kDeadlineMs = 8000;
constexpr int kHoverSettledMs = 400;  // before a screenshot of a hover look

QQuickItem* inside(QQuickItem* under, const char* name) {
    QQuickItem* found = under ? under->findChild<QQuickItem*>(name) : nullptr;
    if (!found)
        ADD_FAILURE() << "no item \"" << name << "\" below " << (under ? under->objectName().toStdString() : "");
    return found;
}

class MotionPanelsViewTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(page.load()); }

    QQuickItem* block(const QString& title) { return page.window().item("category:" + title); }
    QQuickItem* inBlock(const QString& title, const char* name) { return inside(block(title), name); }
    // Opens the category and waits until its rows are laid out and the accordion's spring has settled.
    void open(const QString& title) {
        page.state.setOpenCategoryText(title);
        ASSERT_TRUE(page.waitUntilCategoryOpen(title, kDeadlineMs)) << title.toStdString();
    }
    // Scrolls the inspector until the item stands inside it: again after each frame while rows that just
    // came still change the content's height.
    void reveal(QQuickItem* item) {
        QQuickItem* scroller = page.item("inspectorScroll");
        auto* content = scroller->property("contentItem").value<QQuickItem*>();
        const auto inside = [&] {
            const double top = item->mapToItem(scroller, QPointF(0, 0)).y();
            // A row stands whole in the view; a card taller than the rest of it, at a third from the top.
            return top >= 0 && (top + item->height() <= scroller->height() || top <= scroller->height() / 3 + 1);
        };
        const bool shown = page.window().waitUntil(
            [&] {
                const double y = item->mapToItem(content, QPointF(0, 0)).y();
                const double most = std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height());
                scroller->setProperty("contentY", std::clamp(y - scroller->height() / 3, 0.0, most));
                page.window().waitFrames();
                return inside();
            },
            kDeadlineMs);
        EXPECT_TRUE(shown) << item->objectName().toStdString() << " stays outside the inspector";
    }
    void click(QQuickItem* item) {
        reveal(item);
        page.window().click(item);
    }
    double t(QQuickItem* tile) { return tile->property("t").toDouble(); }
    bool loops(QQuickItem* tile) {
        return page.window().waitUntil([&] { return t(tile) > 0.2; }, kDeadlineMs);
    }
    // A 10 s recording; with segments, they are its stored (hand-made) ones.
    void openRecording(const std::vector<EditDocument::Segment>& segments = {}) {
        const auto package = page.record("20250314-093015.recording", "2025-03-14T09:30:15Z");
        if (!segments.empty()) {
            EditDocument document;
            document.segments = segments;
            writeEditFile(package, document);
        }
        page.controller().open(package);
    }
    // An item of the reset alert, which stands in the window's overlay, not below the page.
    static QQuickItem* findVisual(QQuickItem* under, const QString& name) {
        for (QQuickItem* child : under->childItems()) {
            if (child->objectName() == name) return child;
            if (QQuickItem* found = findVisual(child, name)) return found;
        }
        return nullptr;
    }
    QQuickItem* inAlert(const char* name) { return findVisual(page.window().root()->window()->contentItem(), name); }
    bool confirmingReset() {
        return page.window().root()->property("page").value<EditorPageModel*>()->confirmingReset();
    }
    // The inspector once the open block has grown or shrunk to its rows as they stand now.
    void shoot(const QString& name) {
        EXPECT_TRUE(page.waitUntilCategoryOpen(page.state.openCategoryText(), kDeadlineMs)) << name.toStdString();
        page.window().screenshot("editor", name, page.item("inspector"));
    }

    EditorPageHarness page;
};

TEST_F(MotionPanelsViewTest, TheSelectedTileLoopsAHoveredOneTooAndLeavingSendsItBack) {
    openRecording();
    open("运镜");
    QQuickItem* selected = page.item("ease_平稳");
    QQuickItem* other = page.item("ease_干脆");
    ASSERT_TRUE(selected && other);
    ASSERT_TRUE(selected->property("selected").toBool());
    EXPECT_TRUE(loops(selected)) << "the selected tile loops without the pointer";
    EXPECT_EQ(t(other), 0) << "a tile at rest stays still";
    shoot("motion-defaults");

    page.window().hover(other);
    EXPECT_TRUE(loops(other)) << "a hovered tile loops";
    page.window().waitMs(kHoverSettledMs);
    page.window().screenshot("editor", "ease-tiles", page.item("easeTiles"));
    page.window().leave();
    EXPECT_TRUE(page.window().waitUntil([&] { return t(other) == 0; }, kDeadlineMs)) << "back to the left end";

    page.window().click(other);
    EXPECT_TRUE(page.window().waitUntil([&] { return other->property("selected").toBool(); }, kDeadlineMs));
    page.window().leave();
    EXPECT_TRUE(page.window().waitUntil([&] { return t(selected) == 0; }, kDeadlineMs)) << "A returns";
    EXPECT_TRUE(loops(other)) << "B loops";
    EXPECT_TRUE(page.controller().undoStack().empty()) << "a curve is no undo step";
    page.window().waitMs(kHoverSettledMs);
    page.window().screenshot("editor", "ease-tiles-selected", page.item("easeTiles"));
}

TEST_F(MotionPanelsViewTest, TheMotionPanelsRowsFollowTheirSwitchesAndTheResetAsksFirst) {
    // Segments over most of the recording: the density warning.
    openRecording({documentSegment("a", 0.2, 2.5), documentSegment("b", 2.6, 4.9), documentSegment("c", 5.0, 7.3),
                   documentSegment("d", 7.4, 9.7)});
    page.controller().rebuildCameraTrack();
    open("运镜");
    QQuickItem* strength = page.item("blurStrengthRow");
    ASSERT_TRUE(strength && strength->isVisible());
    click(inside(page.item("blurSwitchRow"), "switch"));
    EXPECT_TRUE(page.window().waitUntil([&] { return !strength->isVisible(); }, kDeadlineMs));
    EXPECT_FALSE(page.item("blurHint")->isVisible());
    shoot("motion-blur-off");

    QQuickItem* zoom = page.item("zoomLevelRow");
    EXPECT_FALSE(zoom->isVisible());
    click(inside(page.item("manualZoomRow"), "switch"));
    EXPECT_TRUE(page.window().waitUntil([&] { return zoom->isVisible(); }, kDeadlineMs));
    reveal(zoom);
    shoot("motion-manual-zoom");

    PreviewController& controller = page.controller();
    QQuickItem* warning = page.item("densityWarning");
    EXPECT_TRUE(page.window().waitUntil([&] { return warning->isVisible(); }, kDeadlineMs));
    EXPECT_TRUE(page.item("manualCount")->isVisible());
    reveal(warning);
    shoot("motion-density-warning");

    // Hand edits: the alert; Escape is "取消".
    ASSERT_TRUE(controller.hasManualEdits());
    const size_t segments = controller.timeline().segments.size();
    click(page.item("resetButton"));
    EXPECT_TRUE(page.window().waitUntil([&] { return confirmingReset(); }, kDeadlineMs));
    QQuickItem* message = inAlert("alertMessage");
    ASSERT_TRUE(message);
    EXPECT_TRUE(page.window().waitUntil([&] { return message->isVisible(); }, kDeadlineMs));
    EXPECT_TRUE(message->property("text").toString().contains(QString::number(segments)));
    page.window().waitMs(kHoverSettledMs);
    page.window().screenshot("editor", "motion-reset-alert");
    page.window().keys({"Escape"});
    EXPECT_TRUE(page.window().waitUntil([&] { return !confirmingReset(); }, kDeadlineMs));
    EXPECT_EQ(controller.timeline().segments.size(), segments) << "取消 changes nothing";
}

TEST_F(MotionPanelsViewTest, AFollowSpeedDragIsOneUndoStepAndItsLastValueIsBuilt) {
    openRecording({documentSegment("a", 1, 4)});
    open("运镜");
    PreviewController& controller = page.controller();
    const double before = controller.followSpeedRaw();
    QQuickItem* slider = inside(page.item("followSpeedRow"), "slider");
    reveal(slider);
    page.window().drag(slider, {60, 0});
    const double after = controller.followSpeedRaw();
    EXPECT_GT(after, before);
    EXPECT_TRUE(
        page.window().waitUntil([&] { return controller.timeline().segments.at(0).followSpeed == after; }, kDeadlineMs))
        << "the camera path is built for the drag's last value";
    EXPECT_EQ(controller.undoStack().size(), 1u);
}

TEST_F(MotionPanelsViewTest, TheSegmentsPanelShowsTheHintTheListAndTheSelectedCard) {
    open("片段");
    EXPECT_TRUE(page.item("noSegments")->isVisible());
    EXPECT_FALSE(page.item("selectedHeader")->isVisible());
    shoot("segments-none");

    const QString first = "first";
    const QString second = "second";
    EditDocument::Segment disabled = documentSegment("third", 8, 9.8);
    disabled.enabled = false;
    openRecording({documentSegment("first", 1, 4.5), documentSegment("second", 6, 6.9), disabled});
    PreviewController& controller = page.controller();
    page.window().waitFrames();
    EXPECT_FALSE(page.item("noSegments")->isVisible());
    EXPECT_FALSE(page.item("allHeader")->isVisible()) << "no selection: no header of its own";
    QQuickItem* rows = page.item("segmentRows");
    EXPECT_GE(rows->height(), rows->property("contentHeight").toDouble())
        << "three rows show whole, with nothing to scroll";
    shoot("segments-list");

    page.state.setSelectedSegmentIDText(first);
    page.window().waitFrames();
    QQuickItem* card = page.item("segmentCard");
    EXPECT_TRUE(page.window().waitUntil([&] { return card->isVisible(); }, kDeadlineMs));
    EXPECT_TRUE(page.item("allHeader")->isVisible());
    EXPECT_TRUE(inside(card, "segmentBlurRow")->isVisible());
    reveal(card);
    shoot("segments-selected");

    // Following on shows the dead-zone group at once.
    QQuickItem* deadzone = page.item("deadzoneGroup");
    ASSERT_TRUE(deadzone->isVisible());
    click(inside(page.item("followRow"), "switch"));
    EXPECT_TRUE(page.window().waitUntil([&] { return !deadzone->isVisible(); }, kDeadlineMs));
    click(inside(page.item("followRow"), "switch"));
    page.window().waitFrames(1);
    EXPECT_TRUE(deadzone->isVisible()) << "at once, in the next frame";

    // A card drag is one undo step.
    page.rig.timing.advance(1);  // past the coalescing of the switch, on the controller's clock
    const size_t steps = controller.undoStack().size();
    QQuickItem* level = inside(page.item("levelRow"), "slider");
    reveal(level);
    page.window().drag(level, {30, 0});
    EXPECT_EQ(controller.undoStack().size(), steps + 1);
    EXPECT_NE(controller.segmentWithID(std::optional(first.toStdString()))->level, ZoomSegment::kLevel);

    // The too-short segment's card.
    page.state.setSelectedSegmentIDText(second);
    EXPECT_TRUE(page.window().waitUntil([&] { return page.item("tooShortLine")->isVisible(); }, kDeadlineMs));
    reveal(card);
    shoot("segments-too-short");

    // An undo that removes the selected segment hides the card and both headers.
    page.rig.timing.advance(1);
    controller.deleteSegment(second);
    controller.undo();
    ASSERT_TRUE(card->isVisible());
    controller.redo();
    EXPECT_TRUE(page.window().waitUntil([&] { return !card->isVisible(); }, kDeadlineMs));
    EXPECT_FALSE(page.item("selectedHeader")->isVisible());
    EXPECT_FALSE(page.item("allHeader")->isVisible());
}

TEST_F(MotionPanelsViewTest, ALongSegmentListMakesRowsOnlyForWhatIsInViewAndScrollsInItsOwnRoom) {
    std::vector<EditDocument::Segment> many;
    for (int i = 0; i < 2000; ++i) many.push_back(documentSegment("s" + std::to_string(i), i * 0.004, i * 0.004 + 1));
    openRecording(many);
    open("片段");
    QQuickItem* rows = page.item("segmentRows");
    reveal(rows);
    EXPECT_LE(rows->height(), 330) << "the list keeps to its room";
    // The rows made, as the list holds them (its content item's children).
    const auto rowsMade = [&] {
        QStringList names;
        for (QQuickItem* row : rows->property("contentItem").value<QQuickItem*>()->childItems())
            if (row->objectName().startsWith("segmentRow_") && row->isVisible()) names << row->objectName();
        return names;
    };
    EXPECT_GT(rowsMade().size(), 5);
    EXPECT_LT(rowsMade().size(), 100) << "rows only for what is in view (and a little more), not for 2000";
    EXPECT_TRUE(page.item("segmentRowsBar")->property("contentItem").value<QQuickItem*>()->isVisible())
        << "a bar tells there is more";
    shoot("segments-long-list");

    QMetaObject::invokeMethod(rows, "positionViewAtEnd");
    EXPECT_TRUE(page.window().waitUntil([&] { return rowsMade().contains("segmentRow_s1999"); }, kDeadlineMs))
        << "the last one is there at the end";
    EXPECT_LT(rowsMade().size(), 100);
}

// A damaged edit.json's segments at ±1e308: one wholly after the 10 s recording's end is not listed, one around it
// is listed where it is held on it, not with a number of 309 digits.
TEST_F(MotionPanelsViewTest, SegmentsFarOffTheRecordingAreNotListedAndOnesAroundItAreHeldToIt) {
    openRecording({documentSegment("far", 1e308, 1e308), documentSegment("all", -1e308, 1e308),
                   documentSegment("within", 2.5, 4)});
    open("片段");
    QQuickItem* rows = page.item("segmentRows");
    reveal(rows);
    const auto range = [&](const char* id) {
        QQuickItem* row = page.item(("segmentRow_" + std::string(id)).c_str());
        return row ? inside(row, "range")->property("text").toString() : QString();
    };
    EXPECT_EQ(rows->property("count").toInt(), 2) << "no row for the segment after the end";
    EXPECT_EQ(range("all"), "0.00→10.00");
    EXPECT_EQ(range("within"), "2.50→4.00");
    shoot("segments-held-to-the-recording");
}

TEST_F(MotionPanelsViewTest, ARowClickSeeksThePlayerToTheSegmentsStartAndKeepsTheSelection) {
    const auto package = page.recordWithMedia("20250314-093015.recording", 4);
    EditDocument document;
    document.segments = {documentSegment("first", 0.5, 1.5), documentSegment("second", 2.25, 3.5)};
    writeEditFile(package, document);
    PreviewController& controller = page.controller();
    controller.open(package);
    ASSERT_TRUE(controller.player()) << "a recording with media has a player";
    page.state.setSelectedSegmentIDText("first");
    open("片段");
    ASSERT_EQ(controller.currentTime(), 0);

    click(page.item("segmentRow_second"));
    EXPECT_TRUE(page.window().waitUntil([&] { return controller.currentTime() == 2.25; }, kDeadlineMs))
        << "at " << controller.currentTime();
    EXPECT_EQ(page.state.selectedSegmentIDText(), "first") << "the selection stays";
    EXPECT_FALSE(controller.isPlaying());
    EXPECT_TRUE(controller.undoStack().empty()) << "a seek is no edit";
}

}  // namespace
}  // namespace tavix::testing
