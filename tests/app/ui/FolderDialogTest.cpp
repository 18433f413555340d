// The interface's folder chooser in a real window: the dialog opens over the window with the library's title
// and prompt, starting in the given folder; its caller waits until the user answers; a second request while
// it is open answers nothing at once; Escape cancels; "选择" takes the folder the dialog shows unless the user
// picked one of its folders; a folder path typed and entered is gone to, and "选择" then takes it.
#include "editor/dialogs/QuickFolderChooser.h"
#include "support/ScratchFolder.h"
#include "support/ui/UiWindow.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;
using testing::UiWindow;

const QString kTitle = "选择录制文件的保存位置";

// The visible item below `under` whose text is `text`, or null.
QQuickItem* itemWithText(QQuickItem* under, const QString& text) {
    for (QQuickItem* child : under->childItems()) {
        if (child->isVisible() && child->property("text").toString() == text) return child;
        if (QQuickItem* found = itemWithText(child, text)) return found;
    }
    return nullptr;
}

// The visible item below `under` named `name`, or null.
QQuickItem* itemNamed(QQuickItem* under, const QString& name) {
    for (QQuickItem* child : under->childItems()) {
        if (!child->isVisible()) continue;
        if (child->objectName() == name) return child;
        if (QQuickItem* found = itemNamed(child, name)) return found;
    }
    return nullptr;
}

class FolderDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(start / "片段");
        ui = UiWindow::loadText("import QtQuick\nRectangle { color: \"#0a0a0a\" }", {860, 640});
        ASSERT_TRUE(ui);
        chooser = std::make_unique<QuickFolderChooser>(ui->engine(), ui->window());
    }

    // Asks for a folder; `whileOpen` runs once the dialog shows, inside the caller's wait for the answer.
    std::optional<fs::path> choose(const std::function<void()>& whileOpen) {
        // A dialog left open by a failed step: hiding the window ends its wait.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            ADD_FAILURE() << "the dialog was not answered";
            ui->window().hide();
        });
        watchdog.start(60000);
        QTimer::singleShot(0, [&] {
            const bool shown =
                ui->waitUntil([&] { return itemWithText(ui->window().contentItem(), kTitle) != nullptr; });
            EXPECT_TRUE(shown) << "the dialog shows its title";
            if (shown) ui->waitFrames(2);
            whileOpen();
        });
        return chooser->chooseFolder({start, "选择", kTitle.toStdString(), true});
    }

    ScratchFolder scratch;
    fs::path start = scratch / "录制";
    std::unique_ptr<UiWindow> ui;
    std::unique_ptr<QuickFolderChooser> chooser;
};

TEST_F(FolderDialogTest, EscapeCancelsAndASecondRequestMeanwhileGetsNothing) {
    std::optional<std::optional<fs::path>> second;
    const auto answer = choose([&] {
        ui->screenshot("library", "folder-dialog");
        second = chooser->chooseFolder({start, "选择", "again", true});
        ui->keys({"Escape"});
    });
    EXPECT_FALSE(answer);
    ASSERT_TRUE(second);
    EXPECT_FALSE(*second) << "one dialog at a time";
}

TEST_F(FolderDialogTest, ThePromptButtonTakesTheShownFolderUnlessAnEntryWasPicked) {
    auto answer = choose([&] {
        EXPECT_TRUE(itemWithText(ui->window().contentItem(), "取消")) << "the cancel button speaks Chinese too";
        QQuickItem* accept = itemWithText(ui->window().contentItem(), "选择");
        ASSERT_TRUE(accept) << "the accept button carries the prompt";
        ui->click(accept);
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, start) << "nothing picked: the folder shown";

    answer = choose([&] {
        QQuickItem* entry = nullptr;
        ASSERT_TRUE(ui->waitUntil([&] { return (entry = itemWithText(ui->window().contentItem(), "片段")); }));
        ui->click(entry);
        ui->screenshot("library", "folder-dialog-picked");
        ui->click(itemWithText(ui->window().contentItem(), "选择"));
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, start / "片段");
}

TEST_F(FolderDialogTest, AFolderPathTypedAndEnteredIsGoneToAndTaken) {
    fs::create_directories(scratch / "other" / "deeper");
    const auto answer = choose([&] {
        QQuickItem* field = itemNamed(ui->window().contentItem(), "nameField");
        ASSERT_TRUE(field);
        EXPECT_EQ(field->property("text").toString(), QString::fromStdString(start.string())) << "the folder shown";
        ui->click(field);
        ui->keys({"ctrl+a"});
        ui->type(QString::fromStdString((scratch / "other").string()));
        ui->keys({"Return"});
        QQuickItem* deeper = nullptr;
        ASSERT_TRUE(ui->waitUntil([&] { return (deeper = itemWithText(ui->window().contentItem(), "deeper")); }))
            << "the dialog went there";
        ui->doubleClick(deeper);
        ASSERT_TRUE(ui->waitUntil([&] {
            return field->property("text").toString() ==
                   QString::fromStdString((scratch / "other" / "deeper").string());
        })) << "the field follows";
        ui->screenshot("library", "folder-dialog-typed");
        ui->click(itemWithText(ui->window().contentItem(), "选择"));
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, scratch / "other" / "deeper");
}

}  // namespace
}  // namespace tavix
