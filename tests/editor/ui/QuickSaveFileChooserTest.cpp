// The save dialog in a real window under real keys: it opens titled, in the Videos folder, with the proposed
// name filled in, answers the confirmed file, answers nothing when cancelled, and refuses a second dialog
// while one is open.
#include "editor/QuickSaveFileChooser.h"
#include "support/ScopedEnv.h"
#include "support/ScratchFolder.h"
#include "support/ui/UiWindow.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

namespace tavix::testing {
namespace {

constexpr int kDialogMs = 10000;

// The dialog's items live in the window's overlay, among the visual children: the visible one whose
// `property` is `value`.
QQuickItem* visualChild(QQuickItem* under, const QString& value, const char* property = "objectName") {
    for (QQuickItem* child : under->childItems()) {
        if (child->isVisible() && child->property(property).toString() == value) return child;
        if (QQuickItem* found = visualChild(child, value, property)) return found;
    }
    return nullptr;
}

class QuickSaveFileChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(videos);
        std::filesystem::create_directories(config);
        std::ofstream(config / "user-dirs.dirs") << "XDG_VIDEOS_DIR=\"" << videos.string() << "\"\n";
        view = UiWindow::loadText("import QtQuick\nRectangle { color: \"#202020\" }", {720, 520});
        ASSERT_TRUE(view);
        chooser.setHost(view->engine(), view->window());
    }

    // Runs `answer` once the dialog shows its file name field; returns what the dialog answered. Should the
    // dialog never be answered, the window is hidden after a while, which ends its wait.
    std::optional<std::filesystem::path> choose(const std::function<void(QQuickItem* fileName)>& answer) {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            ADD_FAILURE() << "the dialog was not answered";
            view->window().hide();
        });
        QTimer answering;
        answering.setSingleShot(true);
        QObject::connect(&answering, &QTimer::timeout, [&] {
            QQuickItem* field = nullptr;
            const bool shown = view->waitUntil(
                [&] { return (field = visualChild(view->window().contentItem(), "fileNameTextField")) != nullptr; },
                kDialogMs);
            EXPECT_TRUE(shown) << "the dialog shows";
            if (shown) answer(field);
        });
        watchdog.start(3 * kDialogMs);
        answering.start(0);
        return chooser.chooseSaveFile({"导出视频", "20250314-093015.mp4", true});
    }

    ScratchFolder scratch;
    std::filesystem::path config = scratch / "config";
    std::filesystem::path videos = scratch / "视频";
    ScopedEnv configHome{"XDG_CONFIG_HOME", (scratch / "config").string()};
    std::unique_ptr<UiWindow> view;
    QuickSaveFileChooser chooser;
};

TEST_F(QuickSaveFileChooserTest, TheDialogProposesTheNameInTheVideosFolderAndAnswersTheConfirmedFile) {
    std::optional<std::filesystem::path> second = std::filesystem::path("not asked");
    const auto chosen = choose([&](QQuickItem* fileName) {
        EXPECT_EQ(fileName->property("text").toString(), "20250314-093015.mp4");
        QQuickItem* title = visualChild(view->window().contentItem(), "dialogTitleBarLabel");
        ASSERT_TRUE(title);
        EXPECT_EQ(title->property("text").toString(), "导出视频");
        second = chooser.chooseSaveFile({"导出视频", "other.mp4", true});
        view->screenshot("editor", "save-dialog");
        view->click(fileName);
        view->keys({"ctrl+a"});
        view->type("demo-final.mp4");
        QQuickItem* save = visualChild(view->window().contentItem(), "保存", "text");
        ASSERT_TRUE(save);
        view->click(save);
    });
    EXPECT_FALSE(second) << "a second dialog while one is open answers nothing";
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, videos / "demo-final.mp4") << "the name as the user typed it, in the Videos folder";
}

TEST_F(QuickSaveFileChooserTest, ACancelledDialogAnswersNothing) {
    const auto chosen = choose([&](QQuickItem*) {
        QQuickItem* cancel = visualChild(view->window().contentItem(), "取消", "text");
        ASSERT_TRUE(cancel);
        view->click(cancel);
    });
    EXPECT_FALSE(chosen);
    QuickSaveFileChooser unhosted;
    EXPECT_FALSE(unhosted.chooseSaveFile({"导出视频", "a.mp4", true})) << "no window to open over";
}

}  // namespace
}  // namespace tavix::testing
