// The stage's picture-in-picture handles in the edit page under real input: shown only with a camera file
// and the picture-in-picture on, the outline and handle under the pointer, a drag that moves the centre, a
// resize by the handle (not for a 1-pt move), undo of a drag; with screenshots of the circle and the rounded
// box, hovered, and of a resize under way.
#include "editor/ui/EditorPageHarness.h"
#include "support/PackageFixture.h"

#include <gtest/gtest.h>

namespace tavix::testing {
namespace {

class StageOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(page.load());
        const auto package = page.record("20250314-093015.recording", "2025-03-14T09:30:15Z");
        writeFile(package / "camera.mov", "");
        page.controller().open(package);
        ASSERT_TRUE(page.window().waitUntil([&] { return box() != nullptr; }));
    }

    QQuickItem* overlay() { return page.item("stageOverlay"); }
    // The overlay's parts, or null while it is not made.
    QQuickItem* shown() { return overlay()->property("item").value<QQuickItem*>(); }
    QQuickItem* box() { return shown() ? shown()->findChild<QQuickItem*>("pipBox") : nullptr; }
    QQuickItem* handle() { return overlay()->findChild<QQuickItem*>("pipHandle"); }
    QQuickItem* outline() { return overlay()->findChild<QQuickItem*>("pipOutline"); }
    // Hovers the box's centre and waits for the outline to have faded in.
    void hoverBox() {
        page.window().hover(box());
        ASSERT_TRUE(page.window().waitUntil([&] { return outline()->opacity() > 0.899; }));
    }
    QPointF boxCentre() { return box()->mapToItem(overlay(), {box()->width() / 2, box()->height() / 2}); }

    EditorPageHarness page;
};

TEST_F(StageOverlayTest, TheHandlesShowUnderThePointerAndOnlyForAnEnabledPictureWithACameraFile) {
    EXPECT_EQ(outline()->opacity(), 0);
    EXPECT_FALSE(handle()->isVisible());
    // The default picture-in-picture on the 771 × 430 stage: 0.22 × 430 across at (0.845, 0.8).
    EXPECT_NEAR(box()->width(), 94.6, 0.01);
    EXPECT_NEAR(boxCentre().x(), 0.845 * 771, 0.01);
    EXPECT_NEAR(boxCentre().y(), 0.8 * 430, 0.01);

    hoverBox();
    EXPECT_TRUE(handle()->isVisible());
    EXPECT_TRUE(page.window().root()->property("page").value<QObject*>()->property("pipHovering").toBool());
    page.window().screenshot("editor", "stage-pip-circle-hover", page.item("stage"));

    page.state.setPipShapeText("圆角");
    EXPECT_NEAR(box()->width(), 94.6 * 16 / 9, 0.01) << "the box changes shape at once";
    page.window().hover(box());
    page.window().screenshot("editor", "stage-pip-rounded-hover", page.item("stage"));

    page.window().leave();
    ASSERT_TRUE(page.window().waitUntil([&] { return !handle()->isVisible(); }));
    page.window().screenshot("editor", "stage-pip-idle", page.item("stage"));

    page.state.setPipEnabled(false);
    EXPECT_TRUE(page.window().waitUntil([&] { return box() == nullptr; }));
    page.state.setPipEnabled(true);
    EXPECT_TRUE(page.window().waitUntil([&] { return box() != nullptr; }));
    page.controller().open(page.record("20250315-101500.recording", "2025-03-15T10:15:00Z"));
    EXPECT_TRUE(page.window().waitUntil([&] { return box() == nullptr; })) << "a recording without a camera file";
}

TEST_F(StageOverlayTest, DraggingTheBoxMovesTheCentreAndUndoPutsItBack) {
    const PiPSettings before = page.state.pip();
    const QPointF start = boxCentre();
    page.window().drag(box(), {-200, -100});
    EXPECT_NEAR(page.state.pip().center.x, (start.x() - 200) / 771, 1.5 / 771);
    EXPECT_NEAR(page.state.pip().center.y, (start.y() - 100) / 430, 1.5 / 430);
    EXPECT_NEAR(boxCentre().x(), start.x() - 200, 1.5);
    EXPECT_EQ(page.controller().undoStack().size(), 1u) << "one step for the whole drag";

    page.window().click(page.item("undoButton"));
    EXPECT_TRUE(page.window().waitUntil([&] { return page.state.pip() == before; }));
    EXPECT_NEAR(boxCentre().x(), start.x(), 0.01);
}

TEST_F(StageOverlayTest, TheHandleResizesAfterMoreThanOnePoint) {
    const double size = page.state.pip().size;
    hoverBox();
    page.window().drag(handle(), {1, 0}, 1);
    EXPECT_EQ(page.state.pip().size, size) << "a 1-pt move does nothing";
    EXPECT_EQ(page.state.pip().center, (EditorUIState::defaultPip().center));

    hoverBox();
    const QPointF from = handle()->mapToItem(overlay(), {15, 15});
    page.window().press(handle());
    page.window().hover(overlay(), from + QPointF(-6, -6));
    page.window().hover(overlay(), from + QPointF(-12, -12));
    EXPECT_LT(page.state.pip().size, size);
    EXPECT_TRUE(page.window().root()->property("page").value<QObject*>()->property("pipResizing").toBool());
    EXPECT_NEAR(outline()->opacity(), 0.9, 1e-6);
    page.window().screenshot("editor", "stage-pip-resizing", page.item("stage"));
    page.window().release();
    EXPECT_FALSE(page.window().root()->property("page").value<QObject*>()->property("pipResizing").toBool());
    EXPECT_NEAR(handle()->mapToItem(overlay(), {15, 15}).x(), from.x() - 12, 1.5) << "the handle followed";
}

}  // namespace
}  // namespace tavix::testing
