// The edit page in a real window under real input: its frame and named places, the header bar, the empty
// stage, undo and redo, and what could not be opened over the recording that stays open; with screenshots of
// the page without a recording (with and without an error), with one, with each failure to open, and of the
// header's menu and tooltip.
#include "editor/EditorPageLook.h"
#include "editor/EditorPageModel.h"
#include "editor/look/Palette.h"
#include "editor/ui/EditorPageHarness.h"
#include "render/player/MediaPlayer.h"
#include "support/FileFixtures.h"
#include "support/PackageFixture.h"
#include "support/UnprivilegedFileAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tavix::testing {
namespace {

// The wait allows about four times the tooltip's 0.7 s delay, to cover slow frames.
constexpr int kTooltipMs = 3000;  // the tooltip shows 0.7 s after the pointer rests

// Reads the colour of the button's child named "glyph"; the undo test compares it with palette
// shades to tell an enabled button from a faint one.
QColor glyphColour(QQuickItem* button) {
    return button->findChild<QQuickItem*>("glyph")->property("color").value<QColor>();
}

// Each test starts with the edit page loaded in a fresh harness; if the load fails, the test stops
// before any item is looked up.
class EditorPageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(page.load()); }

    // page.item gives null for a name the page lacks, so the names passed here must exist.
    QString text(const char* name) { return page.item(name)->property("text").toString(); }

    EditorPageHarness page;
};

TEST_F(EditorPageTest, ThePageLaysOutItsRowsAndColumns) {
    struct Extent {
        const char* name;
        double width;   // 0: not checked
        double height;  // 0: not checked
    };
    // The main column is the page width less the 288-wide inspector and a 1-wide divider: 1060 -
    // 288 - 1 = 771.
    const double mainWidth = EditorPageHarness::kPageSize.width() - 288 - 1;
    for (auto [name, width, height] : {Extent{"headerBar", mainWidth, 30}, Extent{"transportBar", mainWidth, 46},
                                       Extent{"timeline", mainWidth, 172}, Extent{"inspector", 288, 0}}) {
        QQuickItem* item = page.item(name);
        ASSERT_TRUE(item) << name;
        // A zero skips that dimension, so the inspector's height is left to the page.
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
    // The stage asks for no width of its own, so the column alone sets its width.
    EXPECT_EQ(stage->property("implicitWidth").toDouble(), 0);
    // The preview fills the stage exactly.
    EXPECT_EQ(page.item("preview")->size(), stage->size());
    // Colours as the window shows them, 8 bits a channel.
    EXPECT_EQ(page.window().pixel(stage, {20, 20}).rgb(), EditorPageLook::stage().rgb());
    EXPECT_EQ(page.window().pixel(page.item("inspector"), {5, 5}).rgb(), look::Palette::panel().rgb())
        << "the inspector's inset, outside the first block";
    EXPECT_EQ(page.window().pixel(page.item("headerBar"), {200, 30}).rgb(), EditorPageLook::border().rgb())
        << "the divider under the header";
}

TEST_F(EditorPageTest, WithoutARecordingTheStageOffersTheNewestAndShowsWhyNoneOpened) {
    // The header names no recording while none is open.
    EXPECT_EQ(text("recordingName"), "未打开");
    EXPECT_FALSE(page.item("statistics")->isVisible());
    EXPECT_TRUE(page.item("emptyStage")->isVisible());
    EXPECT_FALSE(page.item("preview")->isVisible());
    EXPECT_FALSE(page.item("loadError")->isVisible());
    page.window().screenshot("editor", "page-empty");

    // The library is still empty, so asking for the newest recording finds nothing and the error
    // line appears.
    page.window().click(page.item("openLatestRecording"));
    EXPECT_EQ(text("loadError"), "还没有录制。先录一段。");
    EXPECT_TRUE(page.item("loadError")->isVisible());
    page.window().screenshot("editor", "page-empty-error");

    // The newest recording's screen movie cannot be read: nothing opens, the empty stage says why.
    const auto unreadable = page.record("20250315-101500.recording", "2025-03-15T10:15:00Z");
    // Writing plain text over screen.mov leaves the events valid but makes the movie unreadable.
    writeFile(unreadable / "screen.mov", "这不是一段影片");
    page.window().click(page.item("openLatestRecording"));
    EXPECT_FALSE(page.controller().hasProject());
    EXPECT_EQ(text("loadError"), "打开失败：画面文件 screen.mov 读不出来，这份录制没有画面可以显示");
    EXPECT_TRUE(page.item("emptyStage")->isVisible());
    EXPECT_FALSE(page.item("preview")->isVisible());
    EXPECT_FALSE(page.item("openFailure")->isVisible()) << "told once, on the empty stage";
    EXPECT_EQ(text("recordingName"), "未打开");
    EXPECT_FALSE(page.item("statistics")->isVisible());
    // Export stays disabled because no project is open.
    EXPECT_FALSE(page.item("exportButton")->isEnabled());
    page.window().screenshot("editor", "page-empty-screen-movie-unreadable");
    // Removing the broken package makes the next one written the newest, so the same button opens
    // it.
    std::filesystem::remove_all(unreadable);

    page.record("20250314-093015.recording", "2025-03-14T09:30:15Z");
    page.window().click(page.item("openLatestRecording"));
    EXPECT_TRUE(page.controller().hasProject());
    EXPECT_FALSE(page.item("emptyStage")->isVisible());
    EXPECT_TRUE(page.item("preview")->isVisible());
    // "10.0s · 3" matches the 10 s length and the three click events that record writes.
    EXPECT_EQ(text("recordingName"), "03-14 09:30:15");
    EXPECT_EQ(text("statistics"), "10.0s · 3 标记点");
    page.window().screenshot("editor", "page-recording");
}

TEST_F(EditorPageTest, UndoAndRedoFollowTheHistoryAndTurnFaintWhenEmpty) {
    // The package is opened directly through the controller, not through the menu.
    const auto package = page.record("20250314-093015.recording", "2025-03-14T09:30:15Z");
    page.controller().open(package);
    QQuickItem* undo = page.item("undoButton");
    QQuickItem* redo = page.item("redoButton");
    EXPECT_FALSE(undo->isEnabled());
    // With an empty history the glyph takes the text5 shade; once there is a step it takes text2.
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

    // Hovering starts the tooltip; its "help" object reports opened once it shows.
    page.window().hover(undo);
    QObject* help = page.window().object(undo, "help");
    ASSERT_TRUE(help);
    EXPECT_TRUE(page.window().waitUntil([&] { return help->property("opened").toBool(); }, kTooltipMs));
    // The tooltip names the action and its shortcut.
    EXPECT_EQ(help->property("text").toString(), "撤销 Ctrl+Z");
    page.window().screenshot("editor", "header-undo-tooltip");
}

TEST_F(EditorPageTest, TheRecordingsMenuOpensTheChosenRecordingAndClearsTheSelection) {
    const auto older = page.record("20250314-093015.recording", "2025-03-14T09:30:15Z");
    page.record("20250315-101500.recording", "2025-03-15T10:15:00Z");
    page.controller().open(older);
    // A selection is set on the open recording so the test can check that choosing another
    // recording clears it.
    page.state.setSelectedSegmentID("seg_1200");

    page.window().click(page.item("recordingsMenu"));
    // Menu entries are named "recording:" plus the label the header shows for that recording.
    QQuickItem* newer = page.item("recording:03-15 10:15:00");
    ASSERT_TRUE(newer);
    // The menu lays out its entries after it opens, so the test waits for a nonzero height before
    // using one.
    EXPECT_TRUE(page.window().waitUntil([&] { return newer->isVisible() && newer->height() > 0; }));
    // Only the recording that is open carries a checkmark.
    EXPECT_FALSE(page.item("recording:03-15 10:15:00")->findChild<QQuickItem*>("checkmark")->isVisible());
    EXPECT_TRUE(page.item("recording:03-14 09:30:15")->findChild<QQuickItem*>("checkmark")->isVisible());
    EXPECT_FALSE(page.item("noRecordings")->isVisible());
    EXPECT_EQ(page.window().object(page.item("recordingsMenu"), "recordingsMenuPopup")->property("count").toInt(), 3)
        << "the two recordings and the hidden empty line, each once";
    // Hovering first puts the highlighted row in the screenshot.
    page.window().hover(newer);
    page.window().screenshot("editor", "header-recordings-menu");

    page.window().click(newer);
    EXPECT_EQ(text("recordingName"), "03-15 10:15:00");
    // The selection belonged to the other recording, so it is now empty.
    EXPECT_FALSE(page.state.selectedSegmentID());
    QObject* menu = page.window().object(page.item("recordingsMenu"), "recordingsMenuPopup");
    EXPECT_TRUE(page.window().waitUntil([&] { return !menu->property("visible").toBool(); })) << "the menu closes";
    // Two more frames let the menu's closing settle before the screenshot.
    page.window().waitFrames(2);
    page.window().screenshot("editor", "header-recording-chosen");
    // Space starts playback only if the page has its keys back after the menu closes.
    page.window().keys({"space"});
    EXPECT_TRUE(page.controller().isPlaying()) << "the page's keys act again";
}

TEST_F(EditorPageTest, EveryOpenFailureShowsOverTheRecordingThatStaysOpen) {
    // A playing recording, then from the recordings menu four that cannot be opened as they are.
    const auto good = page.recordWithMedia("20250314-093015.recording", 2);
    // Copies the good package whole under a new name, then damages the copy with spoil; the later
    // names show as later entries in the menu.
    const auto copy = [&](const char* name, const std::function<void(const std::filesystem::path&)>& spoil) {
        const std::filesystem::path package = page.rig.root / name;
        std::filesystem::copy(good, package, std::filesystem::copy_options::recursive);
        spoil(package);
        return package;
    };
    copy("20250315-101500.recording", [](const auto& p) { std::filesystem::remove(p / "events.jsonl"); });
    copy("20250316-101500.recording", [](const auto& p) { writeFile(p / "screen.mov", "这不是一段影片"); });
    // A movie cut to 300 bytes gives the same message as a file that is no movie at all.
    copy("20250317-101500.recording", [](const auto& p) { std::filesystem::resize_file(p / "screen.mov", 300); });
    // A broken edit.json does not stop the opening: the recording opens with defaults and the file
    // is set aside, so the header switches to it.
    const auto edits = copy("20250318-101500.recording", [](const auto& p) { writeFile(p / "edit.json", "{ 坏了"); });
    page.controller().open(good);
    QQuickItem* banner = page.item("openFailure");
    EXPECT_FALSE(banner->isVisible());
    // Kept so the test can check that a failed opening leaves the header's statistics as they
    // were.
    const QString openStatistics = text("statistics");

    struct Case {
        const char* menuItem;
        const char* shot;
        std::string starts;  // the text shown begins so
        const char* header;  // the recording named in the header afterwards
    };
    const std::string noPicture = "打开失败：画面文件 screen.mov 读不出来，这份录制没有画面可以显示";
    const Case cases[] = {
        {"recording:03-15 10:15:00", "open-failure-events-missing",
         "打开失败：未能打开文件“events.jsonl”：录制包里没有这个文件", "03-14 09:30:15"},
        {"recording:03-16 10:15:00", "open-failure-screen-movie", noPicture, "03-14 09:30:15"},
        {"recording:03-17 10:15:00", "open-failure-screen-movie-cut", noPicture, "03-14 09:30:15"},
        {"recording:03-18 10:15:00", "open-failure-edit-record",
         "这份录制的编辑记录读不出来，已改用默认设置。原文件保留在 ", "03-18 10:15:00"},
    };
    // Each round opens the menu, picks a damaged entry, checks the banner and the header, takes a
    // screenshot, then dismisses the banner.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        page.window().click(page.item("recordingsMenu"));
        QQuickItem* entry = page.item(c.menuItem);
        ASSERT_TRUE(entry);
        ASSERT_TRUE(page.window().waitUntil([&] { return entry->isVisible() && entry->height() > 0; }));
        page.window().click(entry);
        ASSERT_TRUE(page.window().waitUntil([&] { return banner->isVisible(); })) << "the page tells at once";
        QQuickItem* told = page.item("openFailureText");
        // The banner may show before its text is final, so the test waits until the text equals
        // the controller's load error.
        EXPECT_TRUE(page.window().waitUntil(
            [&] { return told->property("text").toString() == page.controller().loadErrorText(); }));
        // Only the start is compared, because the edit-record message goes on to name where the
        // original was kept.
        EXPECT_TRUE(told->property("text").toString().startsWith(QString::fromStdString(c.starts)))
            << told->property("text").toString().toStdString();
        EXPECT_EQ(text("recordingName"), c.header);
        // Only the three packages that fail to open leave the earlier recording open; the header
        // label tells them apart.
        if (std::string(c.header) == "03-14 09:30:15") {
            EXPECT_EQ(text("statistics"), openStatistics) << "the header tells of the recording still open";
            EXPECT_TRUE(page.controller().player()) << "and it still plays";
        }
        // The picture of the recording open now is drawn once its player has the first frame.
        EXPECT_TRUE(page.window().waitUntil(
            [&] { return page.controller().player()->status() != MediaPlayer::Status::unknown; }));
        // Six frames let the first picture be drawn before the screenshot.
        page.window().waitFrames(6);
        page.window().screenshot("editor", c.shot);
        page.window().click(page.item("dismissOpenFailure"));
        EXPECT_FALSE(banner->isVisible()) << "put away";
    }
    // Counts files in the edits package named edit.json.corrupt- plus a suffix that hold the
    // damaged text unchanged; exactly one is expected, since that package was opened once.
    int backups = 0;
    for (const auto& entry : std::filesystem::directory_iterator(edits))
        if (entry.path().filename().string().starts_with("edit.json.corrupt-") && readFile(entry.path()) == "{ 坏了")
            ++backups;
    EXPECT_EQ(backups, 1) << "the damaged record is kept where the page said";

    // Back to the playing recording: nothing to tell, the page works.
    page.window().click(page.item("recordingsMenu"));
    QQuickItem* back = page.item("recording:03-14 09:30:15");
    ASSERT_TRUE(page.window().waitUntil([&] { return back->isVisible() && back->height() > 0; }));
    page.window().click(back);
    // Reopening the good package brings no banner.
    EXPECT_FALSE(banner->isVisible());
    page.window().keys({"space"});
    EXPECT_TRUE(page.controller().isPlaying());
}

// An edit record that an ordinary user cannot read (mode 000) stays where it is: the banner says so and that the
// edits of this opening are not saved, and none is saved over it or beside it.
TEST_F(EditorPageTest, AnEditRecordThatCannotBeReadIsToldKeptAndNotSavedInto) {
    const auto package = page.record("20250314-093015.recording", "2025-03-14T09:30:15Z");
    // The edit document is valid, so only its permissions stop it from being read.
    writeFile(package / "edit.json", R"({"followSpeed": 0.5})");
    // The file gets no permissions at all, while the scratch folder, the library and the package
    // are opened fully, so only the file itself is out of reach.
    std::filesystem::permissions(package / "edit.json", std::filesystem::perms::none);
    for (const std::filesystem::path& folder : {page.rig.scratch.path(), page.rig.root, package})
        std::filesystem::permissions(folder, std::filesystem::perms::all);
    {
        // The open runs inside this scope so that the file's mode applies to it; the scope ends
        // before the interface is checked.
        const UnprivilegedFileAccess asAUser;
        page.controller().open(package);
    }
    QQuickItem* banner = page.item("openFailure");
    ASSERT_TRUE(page.window().waitUntil([&] { return banner->isVisible(); })) << "the page tells at once";
    EXPECT_EQ(page.item("openFailureText")->property("text").toString().toStdString(),
              "这份录制的编辑记录 edit.json 读不出来，已改用默认设置。原文件原样保留，这次打开期间的修改不会存进去");
    page.window().waitFrames(6);
    page.window().screenshot("editor", "open-failure-edit-record-unreadable");
    {
        const UnprivilegedFileAccess asAUser;
        // An edit and a save, both made without privileges, try to write the record again.
        page.controller().setFollowSpeedRaw(0.9);
        page.controller().save();
    }
    // Collects every name that starts with edit.json, so a backup or temporary file beside the
    // original would be counted too.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(package))
        if (entry.path().filename().string().starts_with("edit.json")) names.push_back(entry.path().filename());
    // Only the original remains, and its mode is still none.
    EXPECT_EQ(names, std::vector<std::string>{"edit.json"});
    EXPECT_EQ(std::filesystem::status(package / "edit.json").permissions(), std::filesystem::perms::none);
}

TEST_F(EditorPageTest, EscapeClosesEachExportPickerAndGivesThePageItsKeysBack) {
    page.controller().open(page.record("20250314-093015.recording", "2025-03-14T09:30:15Z"));
    // The root item's "page" property gives the page model, whose keysActive says whether the
    // page's own keys act.
    auto* pageModel = page.window().root()->property("page").value<EditorPageModel*>();
    for (const char* row : {"formatRow", "resolutionRow", "fpsRow"}) {
        SCOPED_TRACE(row);
        // Each row's list is the "popup" property of its child named "picker".
        QQuickItem* picker = page.item(row)->findChild<QQuickItem*>("picker");
        QObject* options = picker->property("popup").value<QObject*>();
        const int chosen = picker->property("currentIndex").toInt();
        // A frame before the click, so the picker is laid out where the click lands.
        page.window().waitFrames();
        page.window().click(picker);
        ASSERT_TRUE(page.window().waitUntil([&] { return options->property("opened").toBool(); }));
        EXPECT_FALSE(pageModel->keysActive()) << "the open list rests the page's keys";
        page.window().screenshot("editor", QString("export-picker-open-") + row);
        page.window().keys({"Escape"});
        EXPECT_TRUE(page.window().waitUntil([&] { return !options->property("visible").toBool(); }))
            << "Escape closes the list";
        EXPECT_EQ(picker->property("currentIndex").toInt(), chosen) << "and chooses nothing";
        EXPECT_TRUE(pageModel->keysActive());
        page.window().keys({"space"});
        EXPECT_TRUE(page.controller().isPlaying()) << "the page's keys act again";
        // Pausing again means the next row's space press starts playback instead of stopping it.
        page.controller().pause();
    }
}

TEST_F(EditorPageTest, AnEmptyLibraryListsNoRecordings) {
    page.window().click(page.item("recordingsMenu"));
    QQuickItem* none = page.item("noRecordings");
    ASSERT_TRUE(none);
    EXPECT_TRUE(page.window().waitUntil([&] { return none->isVisible(); }));
    // The empty line is shown but disabled, so it cannot be chosen.
    EXPECT_FALSE(none->isEnabled());
    page.window().screenshot("editor", "header-recordings-menu-empty");
}

}  // namespace
}  // namespace tavix::testing
