// The desktop's folder chooser in a real window: Qt Quick's folder dialog opens over the window with the
// library's title and prompt, starting in the given folder; its caller waits until the user answers; a
// second request while it is open answers nothing at once; Escape cancels; "选择" takes the folder the dialog
// shows, though Qt's dialog highlights the first entry of it by itself, unless the user picked an entry.
#include "platform/desktop/QuickFolderChooser.h"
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
    EXPECT_EQ(*answer, start) << "the first entry is highlighted, yet not picked";

    answer = choose([&] {
        ui->keys({"Down", "Up"});  // through the list and back onto the first entry: picked by the user
        ui->click(itemWithText(ui->window().contentItem(), "选择"));
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, start / "片段");
}

}  // namespace
}  // namespace tavix
