// The export panel on its own, as the inspector shows it, under real input: the pickers, the export button
// without and with a recording, a real export of a small demo package through a scripted save dialog (idle →
// exporting → finished → "再导一次" → idle; cancel → "已取消"), and the outcome blocks; with screenshots of
// each state. Then the real save dialog, opened by the export button in a window large enough for it: a name
// typed and 保存 writes the file in the folder shown, a whole path typed into its name field is where the
// export goes, a folder that does not exist is named in the dialog and nothing is written, and an existing
// file is replaced only after the dialog's question. And on the whole edit page at the window's default
// size, what an action says is brought into view in the inspector's scroll.
#include "editor/EditorPageLook.h"
#include "editor/EditorPageModel.h"
#include "editor/dialogs/QuickSaveFileChooser.h"
#include "editor/inspector/ExportPanelModel.h"
#include "editor/ui/EditorPageHarness.h"
#include "platform/desktop/DesktopFileViewer.h"
#include "support/FileFixtures.h"
#include "support/PackageFixture.h"
#include "support/ScopedEnv.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace tavix::testing {
namespace {

constexpr int kExportTimeoutMs = 180000;  // a few hundred small frames, on a busy machine's software GL
constexpr int kPopupMs = 8000;            // generous for a busy machine: the wait ends once the menu is open

constexpr char kScene[] = R"(
import QtQuick
import Tavix
import Tavix.Editor
import Tavix.Look as Look

Rectangle {
    id: scene
    required property PreviewController controller
    required property EditorUIState ui
    required property ExportController exportController
    readonly property EditorPageModel page: pageModel
    color: Look.Palette.panel

    EditorPageModel { id: pageModel; controller: scene.controller; ui: scene.ui }
    ExportPanel {
        objectName: "exportPanel"
        x: 11; y: 11; width: 266
        exportController: scene.exportController
        controller: scene.controller
        page: pageModel
    }
}
)";
constexpr QSize kSceneSize{288, 340};
constexpr QSize kDialogSceneSize{900, 620};  // Qt's save dialog is drawn inside the window

// A desktop without a file manager: no bus to ask, and an opener on the PATH that finds no way to open a
// folder. For the life of the object.
struct DesktopWithoutFileManager {
    explicit DesktopWithoutFileManager(const std::filesystem::path& scratch)
        : path{"PATH", openerFolder(scratch).string() + ":" + std::getenv("PATH")},
          viewer(QString::fromStdString("unix:path=" + (scratch / "no-bus").string())) {}

    static std::filesystem::path openerFolder(const std::filesystem::path& scratch) {
        const std::filesystem::path bin = scratch / "bin";
        std::filesystem::create_directories(bin);
        writeFile(bin / "xdg-open", "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        return bin;
    }

    ScopedEnv path;
    DesktopFileViewer viewer;
};

class ExportPanelTest : public ::testing::Test {
protected:
    explicit ExportPanelTest(QSize size = kSceneSize) : size_(size) {}
    void SetUp() override { ASSERT_TRUE(page.loadText(kScene, size_)); }

    QQuickItem* item(const char* name) { return page.item(name); }
    // Whether the edit page knows of an open menu or dialog (its keys rest meanwhile).
    bool pageHasPopup() { return page.window().root()->property("page").value<EditorPageModel*>()->hasOpenPopup(); }
    // Clicks the item once the rows that came or went with the last change are laid out: the click lands
    // where the item is drawn.
    void click(const char* name) {
        page.window().waitFrames();
        page.window().click(item(name));
    }
    bool shows(const char* name) { return item(name)->isVisible(); }
    QString text(const char* name) { return item(name)->property("text").toString(); }
    int state() { return page.exportController.stateKind(); }
    using Kind = ExportController::State::Kind;
    bool waitForState(Kind kind, int timeoutMs = kExportTimeoutMs) {
        return page.window().waitUntil([&] { return state() == int(kind) && !page.exportController.hasTask(); },
                                       timeoutMs);
    }
    // Chooses an option of a picker row with real clicks.
    void choose(const char* row, const QString& option, const QString& screenshot = {}) {
        page.window().waitFrames();
        page.window().click(item(row)->findChild<QQuickItem*>("picker"));
        QQuickItem* entry = nullptr;
        ASSERT_TRUE(page.window().waitUntil(
            [&] {
                entry = visualChild(page.window().window().contentItem(), "option:" + option);
                return entry && entry->isVisible() && entry->height() > 0;
            },
            kPopupMs))
            << option.toStdString();
        page.window().waitFrames();
        EXPECT_TRUE(pageHasPopup()) << "the open menu rests the page's keys";
        if (!screenshot.isEmpty()) {
            page.window().hover(entry);
            page.window().screenshot("editor", screenshot);
        }
        page.window().click(entry);
    }
    // The popup's options live in the window's overlay, among the visual children only.
    static QQuickItem* visualChild(QQuickItem* under, const QString& name) {
        for (QQuickItem* child : under->childItems()) {
            if (child->objectName() == name) return child;
            if (QQuickItem* found = visualChild(child, name)) return found;
        }
        return nullptr;
    }

    QSize size_;
    EditorPageHarness page;
};

TEST_F(ExportPanelTest, WithoutARecordingTheButtonIsFaintAndAsksNothing) {
    EXPECT_FALSE(shows("sizeLine"));
    QQuickItem* button = item("exportButton");
    EXPECT_DOUBLE_EQ(button->opacity(), 0.4);
    click("exportButton");
    EXPECT_EQ(page.chooser.asked, 0);
    EXPECT_EQ(text("formatNote"), "H.264 · 兼容性最好，随处可播");
    page.window().screenshot("editor", "export-no-recording");
}

TEST_F(ExportPanelTest, PickersChangeTheSettingsAndTheSizeLineAtOnce) {
    page.controller().open(page.record("20250314-093015.recording", "2025-03-14T09:30:15Z"));
    EXPECT_TRUE(shows("sizeLine"));
    EXPECT_EQ(text("outputSize"), "320×180");
    EXPECT_DOUBLE_EQ(item("exportButton")->opacity(), 1);
    page.window().screenshot("editor", "export-idle");

    choose("formatRow", "MOV", "export-format-picker");
    EXPECT_EQ(page.exportController.settings().format, ExportSettings::Format::mov);
    EXPECT_EQ(text("formatNote"), "HEVC · 同画质体积约小 40%");
    choose("fpsRow", "30");
    EXPECT_EQ(page.exportController.settings().fps, 30);
    EXPECT_EQ(text("estimate"), QString::fromStdString(ExportPanelModel::estimateText(page.exportController.settings(),
                                                                                      *page.controller().project())));
}

TEST_F(ExportPanelTest, AnExportRunsToItsFileAndExportAgainReturnsToTheButton) {
    page.controller().open(page.recordWithMedia("20250314-093015.recording", 2));
    choose("fpsRow", "30");
    const std::filesystem::path destination = page.rig.scratch / "导出" / "演示.mp4";
    std::filesystem::create_directories(destination.parent_path());
    page.chooser.answer = destination;
    EXPECT_FALSE(pageHasPopup()) << "the menu told the page it closed";
    bool popupWhileAsked = false;
    page.chooser.whileAsked = [&] { popupWhileAsked = pageHasPopup(); };

    click("exportButton");
    EXPECT_EQ(page.chooser.asked, 1);
    EXPECT_TRUE(popupWhileAsked) << "the save dialog rests the page's keys";
    EXPECT_FALSE(pageHasPopup());
    EXPECT_EQ(page.chooser.lastRequest.title, "导出视频");
    EXPECT_EQ(page.chooser.lastRequest.proposedName, "20250314-093015.mp4");
    EXPECT_TRUE(shows("progressBlock") || state() != int(Kind::exporting)) << "the progress shows at once";
    ASSERT_TRUE(waitForState(Kind::finished));
    EXPECT_TRUE(shows("resultBlock"));
    EXPECT_FALSE(shows("exportButton"));
    EXPECT_EQ(text("fileName"), "演示.mp4");
    EXPECT_TRUE(std::filesystem::file_size(destination) > 0);

    click("exportAgainButton");
    EXPECT_EQ(state(), int(Kind::idle));
    EXPECT_TRUE(shows("exportButton"));
    EXPECT_FALSE(shows("cancelledNote"));
}

TEST_F(ExportPanelTest, CancellingStopsTheExportAndLeavesTheButtonWithANote) {
    page.controller().open(page.recordWithMedia("20250314-093015.recording", 8));
    page.chooser.answer = page.rig.scratch / "cancelled.mp4";
    click("exportButton");
    ASSERT_TRUE(shows("progressBlock")) << state() << " " << page.exportController.message().toStdString();
    click("cancelButton");
    ASSERT_TRUE(waitForState(Kind::cancelled));
    EXPECT_TRUE(shows("exportButton"));
    EXPECT_TRUE(shows("cancelledNote"));
    EXPECT_EQ(text("cancelledNote"), "已取消");
    EXPECT_FALSE(std::filesystem::exists(page.rig.scratch / "cancelled.mp4"));
    page.window().screenshot("editor", "export-cancelled");

    page.chooser.answer.reset();
    click("exportButton");
    EXPECT_EQ(page.chooser.asked, 2) << "the button starts over with a new save dialog";
    EXPECT_EQ(state(), int(Kind::cancelled)) << "a cancelled dialog changes nothing";
}

// Each recording's panel tells of its own export: a failure stays with the recording that failed, and another
// recording's export still running shows its progress and whose it is, and can be cancelled from there.
TEST_F(ExportPanelTest, EachRecordingShowsOnlyItsOwnExport) {
    const std::filesystem::path first = page.recordWithMedia("20250314-093015.recording", 1);
    const std::filesystem::path second = page.recordWithMedia("20250315-101500.recording", 8);
    page.controller().open(first);
    page.chooser.answer = page.rig.scratch / "missing" / "out.mp4";
    click("exportButton");
    ASSERT_TRUE(waitForState(Kind::failed));
    EXPECT_TRUE(shows("errorBlock"));

    page.controller().open(second);
    page.window().waitFrames();
    EXPECT_TRUE(shows("exportButton")) << "never exported: nothing to tell";
    EXPECT_FALSE(shows("errorBlock"));
    page.window().screenshot("editor", "export-another-recording-failed");
    page.controller().open(first);
    EXPECT_TRUE(shows("errorBlock")) << "the failure stays with its recording";
    EXPECT_TRUE(text("errorMessage").startsWith("找不到文件夹 "));

    page.controller().open(second);
    page.chooser.answer = page.rig.scratch / "second.mp4";
    click("exportButton");
    ASSERT_EQ(page.chooser.asked, 2);
    ASSERT_EQ(state(), int(Kind::exporting)) << page.exportController.message().toStdString();
    page.controller().open(first);
    page.window().waitFrames();
    EXPECT_TRUE(shows("progressBlock")) << "the running export stays in sight";
    EXPECT_FALSE(shows("exportButton"));
    EXPECT_EQ(text("otherExportNote"), "这是另一份录制「03-15 10:15:00」的导出，打开那份录制可以看到结果");
    page.window().screenshot("editor", "export-another-recording-running");
    click("cancelButton");
    ASSERT_TRUE(waitForState(Kind::cancelled));
    EXPECT_TRUE(shows("exportButton"));
    EXPECT_FALSE(shows("cancelledNote")) << "the other recording's export was cancelled";
    page.controller().open(second);
    EXPECT_TRUE(shows("cancelledNote"));
    EXPECT_FALSE(shows("otherExportNote"));
}

TEST_F(ExportPanelTest, TheOutcomesShowTheirTextsAndButtons) {
    const std::filesystem::path open = page.record("20250314-093015.recording", "2025-03-14T09:30:15Z");
    page.controller().open(open);
    using State = ExportController::State;

    page.exportController.setState(State::exporting(0.999), open);
    EXPECT_EQ(text("progressText"), "导出中 99%");
    page.exportController.setState(State::exporting(0.42));
    EXPECT_EQ(text("progressText"), "导出中 42%");
    QQuickItem* fill = item("progressFill");
    EXPECT_NEAR(fill->width(), item("progressBar")->width() * 0.42, 0.01);
    EXPECT_EQ(fill->property("color").value<QColor>().rgb(), EditorPageLook::emerald().rgb());
    page.window().screenshot("editor", "export-exporting");

    page.exportController.setState(
        State::finished(page.rig.scratch / "2025-03-14 产品演示 第三版 最终确认稿 给客户的完整讲解录屏.mp4"));
    QQuickItem* name = item("fileName");
    EXPECT_EQ(name->property("elide").toInt(), Qt::ElideMiddle);
    EXPECT_LE(name->width(), item("exportPanel")->width());
    EXPECT_GT(name->property("implicitWidth").toDouble(), name->width()) << "the long name is cut in the middle";
    page.window().screenshot("editor", "export-finished");

    struct : FileViewer {
        void revealItem(const std::filesystem::path& item) override { revealed = item; }
        void revealFolder(const std::filesystem::path&) override { ADD_FAILURE() << "a folder"; }
        std::optional<std::filesystem::path> revealed;
    } viewer;
    auto* model = item("exportPanel")->property("model").value<ExportPanelModel*>();
    model->setFileViewer(&viewer);
    click("revealButton");
    ASSERT_TRUE(viewer.revealed);
    EXPECT_EQ(viewer.revealed->filename().string(), "2025-03-14 产品演示 第三版 最终确认稿 给客户的完整讲解录屏.mp4");

    page.exportController.setState(State::failed(
        "导出失败：写入目标文件时出错（磁盘空间不足）。请换一个有足够空间的位置，或者先清理一些旧的录制再试一次。"));
    QQuickItem* message = item("errorMessage");
    EXPECT_GT(message->height(), message->property("font").value<QFont>().pixelSize() * 2) << "it wraps";
    page.window().screenshot("editor", "export-failed");
    click("retryButton");
    EXPECT_EQ(state(), int(Kind::idle));
    EXPECT_EQ(page.chooser.asked, 0) << "retry only brings the button back";
}

TEST_F(ExportPanelTest, WithoutAFileManagerTheRevealButtonSaysWhereTheFileIs) {
    const std::filesystem::path open = page.record("20250314-093015.recording", "2025-03-14T09:30:15Z");
    page.controller().open(open);
    const std::filesystem::path file = page.rig.scratch / "导出" / "演示.mp4";
    std::filesystem::create_directories(file.parent_path());
    writeFile(file, "mp4");
    page.exportController.setState(ExportController::State::finished(file), open);
    DesktopWithoutFileManager desktop(page.rig.scratch.path());
    item("exportPanel")->property("model").value<ExportPanelModel*>()->setFileViewer(&desktop.viewer);

    EXPECT_FALSE(shows("revealNotice"));
    click("revealButton");
    ASSERT_TRUE(page.window().waitUntil([&] { return shows("revealNotice"); }));
    EXPECT_EQ(text("revealNotice"), "没有找到文件管理器，请自己打开这个位置：" + QString::fromStdString(file.string()));
    page.window().waitFrames(2);
    page.window().screenshot("editor", "export-no-file-manager");

    click("exportAgainButton");
    EXPECT_TRUE(shows("exportButton")) << "the panel still works";
    EXPECT_FALSE(shows("revealNotice"));
    EXPECT_TRUE(text("revealNotice").isEmpty()) << "the notice went with the file it named";
}

// On the whole edit page at the main window's default size, the export panel lies at the foot of the
// inspector's scroll, below its visible part (more so with a category open): what an action says is brought
// into view, the error, the written file and where to find it without a file manager.
class ExportPanelOnThePageTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(page.load()); }

    QQuickItem* item(const char* name) { return page.item(name); }
    // The item stands wholly within the visible part of the inspector's scroll.
    bool inView(const char* name) {
        QQuickItem* shown = item(name);
        QQuickItem* scroll = item("inspectorScroll");
        if (!shown->isVisible()) return false;
        const QRectF where = shown->mapRectToItem(scroll, QRectF(0, 0, shown->width(), shown->height()));
        return where.top() >= 0 && where.bottom() <= scroll->height();
    }
    bool waitInView(const char* name) {
        return page.window().waitUntil([&] { return inView(name); }, kPopupMs);
    }
    void click(const char* name) {
        page.window().waitFrames();
        page.window().click(item(name));
    }
    void shot(const QString& name) {
        page.window().waitFrames(3);
        page.window().screenshot("editor", name);
    }
    using Kind = ExportController::State::Kind;
    bool waitForState(Kind kind) {
        return page.window().waitUntil(
            [&] { return page.exportController.stateKind() == int(kind) && !page.exportController.hasTask(); },
            kExportTimeoutMs);
    }

    EditorPageHarness page;
};

TEST_F(ExportPanelOnThePageTest, WhatAnActionSaysIsBroughtIntoView) {
    page.controller().open(page.recordWithMedia("20250314-093015.recording", 1));
    page.state.setOpenCategoryText("画框");
    ASSERT_TRUE(page.waitUntilCategoryOpen("画框", kPopupMs));
    QQuickItem* scroll = item("inspectorScroll");
    scroll->setProperty("contentY", 0);
    page.window().waitFrames();
    EXPECT_FALSE(inView("exportButton")) << "the panel lies below the visible part";
    shot("export-page-before");

    // A folder that does not exist: the error block.
    page.chooser.answer = page.rig.scratch / "missing" / "out.mp4";
    page.exportController.startExport(page.controller().project(), page.controller().renderer()->settings());
    ASSERT_TRUE(waitForState(Kind::failed));
    EXPECT_TRUE(waitInView("errorBlock"));
    shot("export-page-failed");

    click("retryButton");
    EXPECT_TRUE(waitInView("exportButton"));
    scroll->setProperty("contentY", 0);
    page.window().waitFrames();

    // A written file: the result block, then where to find it when no file manager can show it.
    const std::filesystem::path file = page.rig.scratch / "导出" / "演示.mp4";
    std::filesystem::create_directories(file.parent_path());
    page.chooser.answer = file;
    page.exportController.startExport(page.controller().project(), page.controller().renderer()->settings());
    ASSERT_TRUE(waitForState(Kind::finished));
    EXPECT_TRUE(waitInView("resultBlock"));
    shot("export-page-finished");

    DesktopWithoutFileManager desktop(page.rig.scratch.path());
    item("exportPanel")->property("model").value<ExportPanelModel*>()->setFileViewer(&desktop.viewer);
    click("revealButton");  // the notice comes below the button, at the foot of the scroll
    ASSERT_TRUE(page.window().waitUntil([&] { return item("revealNotice")->isVisible(); }));
    EXPECT_TRUE(waitInView("revealNotice"));
    shot("export-page-no-file-manager");

    // Progress steps leave the scroll where the user put it.
    click("exportAgainButton");
    EXPECT_TRUE(waitInView("exportButton"));
    scroll->setProperty("contentY", 0);
    page.exportController.setState(ExportController::State::exporting(0.1));
    page.window().waitFrames();
    const double afterStart = scroll->property("contentY").toDouble();
    scroll->setProperty("contentY", 0);
    page.exportController.setState(ExportController::State::exporting(0.2));
    page.window().waitFrames(2);
    EXPECT_EQ(scroll->property("contentY").toDouble(), 0) << "a progress step moved the scroll";
    EXPECT_GT(afterStart, 0) << "the start of an export is brought into view";
    page.exportController.setState(ExportController::State::idle());
}

TEST(ExportPanelModelTest, TheScrollMovesAsLittleAsItCanToShowASpan) {
    struct Case {
        double top, bottom, contentY, expected;
    };
    // A view 300 high over content 1000 high; the span is shown with the margin around it.
    const Case cases[] = {
        {100, 200, 0, 0},                                           // already in view
        {500, 560, 0, 560 + ExportPanelModel::kShownMargin - 300},  // below: its foot at the view's foot
        {20, 80, 400, 20 - ExportPanelModel::kShownMargin},         // above: its top at the view's top
        {100, 900, 0, 100 - ExportPanelModel::kShownMargin},        // taller than the view: its top
        {950, 1000, 0, 700},                                        // no further than the content's end
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ExportPanelModel::contentYShowing(c.top, c.bottom, 300, c.contentY, 1000), c.expected)
            << c.top << "-" << c.bottom << " from " << c.contentY;
}

class ExportSaveDialogTest : public ExportPanelTest {
protected:
    ExportSaveDialogTest() : ExportPanelTest(kDialogSceneSize) {}
    void SetUp() override {
        std::filesystem::create_directories(videos);
        std::filesystem::create_directories(config);
        std::ofstream(config / "user-dirs.dirs") << "XDG_VIDEOS_DIR=\"" << videos.string() << "\"\n";
        ExportPanelTest::SetUp();
        dialog.setHost(page.window().engine(), page.window().window());
        page.chooser.passOn = &dialog;
        page.controller().open(page.recordWithMedia("20250314-093015.recording", 1));
        choose("fpsRow", "30");
    }

    // Presses the export button and, once the save dialog shows, runs `inDialog`. The click waits inside the
    // dialog's own event loop: a timer there acts.
    void exportThrough(const std::function<void()>& inDialog) {
        bool shown = false;
        QTimer answer;
        answer.setInterval(50);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QQuickItem* field = dialogItem("nameField");
            if (!field || !field->hasActiveFocus()) return;
            answer.stop();
            shown = true;
            page.window().waitFrames(3);
            EXPECT_EQ(field->property("text").toString(), "20250314-093015.mp4");
            inDialog();
        });
        answer.start();
        click("exportButton");
        EXPECT_TRUE(shown) << "the save dialog showed";
    }
    // Types `typed` over the proposed name and presses "保存".
    void exportTo(const QString& typed, const QString& screenshot = {}) {
        exportThrough([&] {
            if (!screenshot.isEmpty()) page.window().screenshot("editor", screenshot);
            typeOver(typed);
            page.window().click(dialogItem("acceptButton"));
        });
    }
    // The dialog's visible item named so (the panel has a "cancelButton" of its own, hidden meanwhile).
    QQuickItem* dialogItem(const QString& name, QQuickItem* under = nullptr) {
        for (QQuickItem* child : (under ? under : page.window().window().contentItem())->childItems()) {
            if (!child->isVisible()) continue;
            if (child->objectName() == name) return child;
            if (QQuickItem* found = dialogItem(name, child)) return found;
        }
        return nullptr;
    }
    void typeOver(const QString& typed) {
        page.window().click(dialogItem("nameField"));
        page.window().keys({"ctrl+a"});
        page.window().type(typed);
    }
    // Answers the question before a file is replaced with `button` ("replaceButton" or "keepButton").
    void answerTheQuestion(const char* button, const QString& screenshot = {}) {
        ASSERT_TRUE(page.window().waitUntil([&] { return dialogItem("replaceQuestion") != nullptr; }))
            << "the dialog asks before replacing";
        EXPECT_EQ(dialogItem("replaceTitle")->property("text").toString(), "“keep.mp4”已经存在，要替换它吗？");
        page.window().waitFrames(3);
        if (!screenshot.isEmpty()) page.window().screenshot("editor", screenshot);
        page.window().click(dialogItem(button));
    }

    ScratchFolder settings;
    std::filesystem::path config = settings / "config";
    std::filesystem::path videos = settings / "videos";
    ScopedEnv configHome{"XDG_CONFIG_HOME", config.string()};
    QuickSaveFileChooser dialog;
};

TEST_F(ExportSaveDialogTest, ANameTypedAndSaveWritesTheFileInTheFolderShown) {
    exportTo("e1.mp4", "save-dialog-dark");
    ASSERT_TRUE(waitForState(Kind::finished)) << page.exportController.message().toStdString();
    EXPECT_GT(std::filesystem::file_size(videos / "e1.mp4"), 0u);
    EXPECT_EQ(text("fileName"), "e1.mp4");
    page.window().waitFrames(3);
    page.window().screenshot("editor", "export-typed-name-finished");
    EXPECT_TRUE(leftoverTemporaries(videos).empty());
}

TEST_F(ExportSaveDialogTest, AWholePathTypedIsWhereTheExportGoes) {
    const std::filesystem::path clips = page.rig.scratch / "clips";  // typed: xdotool types ASCII only
    std::filesystem::create_directories(clips);
    exportTo(QString::fromStdString((clips / "demo.mp4").string()));
    ASSERT_TRUE(waitForState(Kind::finished)) << page.exportController.message().toStdString();
    EXPECT_GT(std::filesystem::file_size(clips / "demo.mp4"), 0u);
    EXPECT_EQ(text("fileName"), "demo.mp4");
    page.window().waitFrames(3);
    page.window().screenshot("editor", "export-typed-path-finished");
    for (const auto& entry : std::filesystem::directory_iterator(clips))
        EXPECT_EQ(entry.path().filename(), "demo.mp4") << "no temporary is left beside it";
}

// The export's own rules are applied in the dialog before the export starts: a folder that does not exist
// is named there, the dialog stays, and nothing is written; the dialog then takes a file it can write.
TEST_F(ExportSaveDialogTest, AFolderThatDoesNotExistIsNamedInTheDialogAndNothingIsWritten) {
    const std::filesystem::path missing = page.rig.scratch / "no-such-folder";
    exportThrough([&] {
        typeOver(QString::fromStdString((missing / "demo.mp4").string()));
        page.window().click(dialogItem("acceptButton"));
        ASSERT_TRUE(page.window().waitUntil([&] { return dialogItem("problem") != nullptr; }));
        EXPECT_EQ(dialogItem("problem")->property("text").toString().toStdString(),
                  "找不到文件夹 " + missing.string() + "，请先建好它或换一个位置");
        EXPECT_EQ(state(), int(Kind::idle)) << "no export started";
        page.window().waitFrames(3);
        page.window().screenshot("editor", "export-missing-folder");
        typeOver("demo.mp4");
        page.window().click(dialogItem("acceptButton"));
    });
    ASSERT_TRUE(waitForState(Kind::finished));
    EXPECT_EQ(page.exportController.state().destination, videos / "demo.mp4");
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(ExportSaveDialogTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    const std::filesystem::path keep = videos / "keep.mp4";
    writeFile(keep, "the user's own video");
    const std::string before = readFile(keep);

    // Asked, then kept: the dialog stays; cancelled, nothing is exported and the file is as it was.
    exportThrough([&] {
        typeOver("keep.mp4");
        page.window().click(dialogItem("acceptButton"));
        answerTheQuestion("keepButton");
        EXPECT_TRUE(page.window().waitUntil([&] { return dialogItem("replaceQuestion") == nullptr; }));
        ASSERT_TRUE(dialogItem("nameField")) << "the dialog is still there";
        page.window().click(dialogItem("cancelButton"));
    });
    EXPECT_EQ(state(), int(Kind::idle));
    EXPECT_EQ(readFile(keep), before) << "untouched";

    // Asked, then replaced: the export writes over it.
    exportThrough([&] {
        typeOver("keep.mp4");
        page.window().keys({"Return"});
        answerTheQuestion("replaceButton", "save-dialog-overwrite-question");
    });
    ASSERT_TRUE(waitForState(Kind::finished)) << page.exportController.message().toStdString();
    EXPECT_NE(readFile(keep), before);
    EXPECT_GT(std::filesystem::file_size(keep), 1000u);
    page.window().waitFrames(3);
    page.window().screenshot("editor", "export-replaced-finished");
}

}  // namespace
}  // namespace tavix::testing
