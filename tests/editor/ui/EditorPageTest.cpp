// The edit page in a real window under real input: its frame and named places, the header bar, the empty
// stage, undo and redo; with screenshots of the page without a recording (with and without an error), with
// one, and of the header's menu and tooltip.
#include "editor/EditorPageLook.h"
#include "editor/look/Palette.h"
#include "editor/ui/EditorPageHarness.h"

#include <gtest/gtest.h>

namespace tavix::testing {
namespace {

constexpr int kTooltipMs = 3000;  // the tooltip shows 0.7 s after the pointer rests

QColor glyphColour(QQuickItem* button) {
    return button->findChild<QQuickItem*>("glyph")->property("color").value<QColor>();
}

class EditorPageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(page.load()); }

    QString text(const char* name) { return page.item(name)->property("text").toString(); }

    EditorPageHarness page;
};

TEST_F(EditorPageTest, ThePageLaysOutItsRowsAndColumns) {
    struct Extent {
        const char* name;
        double width;   // 0: not checked
        double height;  // 0: not checked
    };
    const double mainWidth = EditorPageHarness::kPageSize.width() - 288 - 1;
    for (auto [name, width, height] : {Extent{"headerBar", mainWidth, 30}, Extent{"transportBar", mainWidth, 46},
                                       Extent{"timeline", mainWidth, 172}, Extent{"inspector", 288, 0}}) {
        QQuickItem* item = page.item(name);
        ASSERT_TRUE(item) << name;
        if (width) {
            EXPECT_EQ(item->width(), width) << name;
        }
        if (height) {
            EXPECT_EQ(item->height(), height) << name;
        }
    }
    // The stage takes the height the rows leave: 680 - 30 - 1 - 46 - 1 - 172.
    QQuickItem* stage = page.item("stage");
    EXPECT_EQ(stage->height(), 430);
    EXPECT_EQ(stage->property("implicitWidth").toDouble(), 0);
    EXPECT_EQ(page.item("preview")->size(), stage->size());
    // Colours as the window shows them, 8 bits a channel.
    EXPECT_EQ(page.window().pixel(stage, {20, 20}).rgb(), EditorPageLook::stage().rgb());
    EXPECT_EQ(page.window().pixel(page.item("inspector"), {5, 5}).rgb(), look::Palette::panel().rgb())
        << "the inspector's inset, outside the first block";
    EXPECT_EQ(page.window().pixel(page.item("headerBar"), {200, 30}).rgb(), EditorPageLook::border().rgb())
        << "the divider under the header";
}

TEST_F(EditorPageTest, WithoutARecordingTheStageOffersTheNewestAndShowsWhyNoneOpened) {
    EXPECT_EQ(text("recordingName"), "未打开");
    EXPECT_FALSE(page.item("statistics")->isVisible());
    EXPECT_TRUE(page.item("emptyStage")->isVisible());
    EXPECT_FALSE(page.item("preview")->isVisible());
    EXPECT_FALSE(page.item("loadError")->isVisible());
    page.window().screenshot("editor", "page-empty");

    page.window().click(page.item("openLatestRecording"));
    EXPECT_EQ(text("loadError"), "还没有录制。先录一段。");
    EXPECT_TRUE(page.item("loadError")->isVisible());
    page.window().screenshot("editor", "page-empty-error");

    page.record("20250314-093015.recording", "2025-03-14T09:30:15Z");
    page.window().click(page.item("openLatestRecording"));
    EXPECT_TRUE(page.controller().hasProject());
    EXPECT_FALSE(page.item("emptyStage")->isVisible());
    EXPECT_TRUE(page.item("preview")->isVisible());
    EXPECT_EQ(text("recordingName"), "03-14 09:30:15");
    EXPECT_EQ(text("statistics"), "10.0s · 3 标记点");
    page.window().screenshot("editor", "page-recording");
}

TEST_F(EditorPageTest, UndoAndRedoFollowTheHistoryAndTurnFaintWhenEmpty) {
    const auto package = page.record("20250314-093015.recording", "2025-03-14T09:30:15Z");
    page.controller().open(package);
    QQuickItem* undo = page.item("undoButton");
    QQuickItem* redo = page.item("redoButton");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(glyphColour(undo), look::Palette::text5());

    // An edit as a panel makes it: a snapshot, then the change.
    page.controller().recordUndoSnapshot(0);
    page.state.setPipSize(0.3);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(glyphColour(undo), look::Palette::text2());
    EXPECT_FALSE(redo->isEnabled());
    page.window().screenshot("editor", "header-undo-enabled", page.item("headerBar"));

    page.window().click(undo);
    EXPECT_EQ(page.state.pip().size, 0.22) << "the last undo step brought the picture-in-picture back";
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(glyphColour(undo), look::Palette::text5());
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_EQ(glyphColour(redo), look::Palette::text2());

    page.window().click(redo);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(page.state.pip().size, 0.3);

    page.window().hover(undo);
    QObject* help = page.window().object(undo, "help");
    ASSERT_TRUE(help);
    EXPECT_TRUE(page.window().waitUntil([&] { return help->property("opened").toBool(); }, kTooltipMs));
    EXPECT_EQ(help->property("text").toString(), "撤销 Ctrl+Z");
    page.window().screenshot("editor", "header-undo-tooltip");
}

TEST_F(EditorPageTest, TheRecordingsMenuOpensTheChosenRecordingAndClearsTheSelection) {
    const auto older = page.record("20250314-093015.recording", "2025-03-14T09:30:15Z");
    page.record("20250315-101500.recording", "2025-03-15T10:15:00Z");
    page.controller().open(older);
    page.state.setSelectedSegmentID("seg_1200");

    page.window().click(page.item("recordingsMenu"));
    QQuickItem* newer = page.item("recording:03-15 10:15:00");
    ASSERT_TRUE(newer);
    EXPECT_TRUE(page.window().waitUntil([&] { return newer->isVisible() && newer->height() > 0; }));
    EXPECT_FALSE(page.item("recording:03-15 10:15:00")->findChild<QQuickItem*>("checkmark")->isVisible());
    EXPECT_TRUE(page.item("recording:03-14 09:30:15")->findChild<QQuickItem*>("checkmark")->isVisible());
    EXPECT_FALSE(page.item("noRecordings")->isVisible());
    EXPECT_EQ(page.window().object(page.item("recordingsMenu"), "recordingsMenuPopup")->property("count").toInt(), 3)
        << "the two recordings and the hidden empty line, each once";
    page.window().hover(newer);
    page.window().screenshot("editor", "header-recordings-menu");

    page.window().click(newer);
    EXPECT_EQ(text("recordingName"), "03-15 10:15:00");
    EXPECT_FALSE(page.state.selectedSegmentID());
    QObject* menu = page.window().object(page.item("recordingsMenu"), "recordingsMenuPopup");
    EXPECT_TRUE(page.window().waitUntil([&] { return !menu->property("visible").toBool(); })) << "the menu closes";
    page.window().waitFrames(2);
    page.window().screenshot("editor", "header-recording-chosen");
    page.window().keys({"space"});
    EXPECT_TRUE(page.controller().isPlaying()) << "the page's keys act again";
}

TEST_F(EditorPageTest, AnEmptyLibraryListsNoRecordings) {
    page.window().click(page.item("recordingsMenu"));
    QQuickItem* none = page.item("noRecordings");
    ASSERT_TRUE(none);
    EXPECT_TRUE(page.window().waitUntil([&] { return none->isVisible(); }));
    EXPECT_FALSE(none->isEnabled());
    page.window().screenshot("editor", "header-recordings-menu-empty");
}

}  // namespace
}  // namespace tavix::testing
