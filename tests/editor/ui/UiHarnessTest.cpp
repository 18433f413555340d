// The interface tests' harness itself: real clicks, double clicks, drags and keys reach the views through
// the X server, and screenshots land where $TAVIX_SCREENSHOT_DIR says.
#include "support/ScratchFolder.h"
#include "support/ui/UiWindow.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdlib>

namespace tavix::testing {
namespace {

// The scene counts left, right and double clicks on the button area, lets the knob be dragged, and
// gives the text field focus so typed keys reach it.
constexpr char kScene[] = R"(
import QtQuick

Rectangle {
    color: "#202020"
    property int clicks: 0
    property int rightClicks: 0
    property int doubleClicks: 0

    MouseArea {
        objectName: "button"
        x: 10; y: 10; width: 80; height: 40
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: (mouse) => mouse.button === Qt.RightButton ? parent.rightClicks++ : parent.clicks++
        onDoubleClicked: parent.doubleClicks++
    }
    Rectangle {
        objectName: "knob"
        x: 10; y: 60; width: 30; height: 30
        color: "#7dd3fc"
        DragHandler {}
    }
    TextInput {
        objectName: "field"
        x: 100; y: 10; width: 150; height: 30
        color: "white"
        focus: true
    }
}
)";

TEST(UiHarnessTest, ClicksDragsAndKeysArriveAsRealInput) {
    // Loads the scene from text into a 260 × 120 window; an empty result means it failed to load.
    auto ui = UiWindow::loadText(kScene, {260, 120});
    ASSERT_TRUE(ui);
    QObject* scene = ui->root();

    ui->click(ui->item("button"));
    ui->click(ui->item("button"), Qt::RightButton);
    EXPECT_EQ(scene->property("clicks").toInt(), 1);
    EXPECT_EQ(scene->property("rightClicks").toInt(), 1);
    ui->waitMs(1000);  // past the double-click interval
    ui->doubleClick(ui->item("button"));
    EXPECT_EQ(scene->property("doubleClicks").toInt(), 1);

    QQuickItem* knob = ui->item("knob");
    // The knob starts at (10, 60), so a drag by (60, 15) should leave it at about (70, 75).
    ui->drag(knob, {60, 15});
    EXPECT_NEAR(knob->x(), 70, 1);
    EXPECT_NEAR(knob->y(), 75, 1);

    QQuickItem* field = ui->item("field");
    ui->type("Tavix 12");
    EXPECT_EQ(field->property("text").toString(), "Tavix 12");
    // The two backspaces drop "12", and ctrl+a then selects what remains, "Tavix " with its
    // trailing space.
    ui->keys({"BackSpace", "BackSpace", "ctrl+a"});
    EXPECT_EQ(field->property("text").toString(), "Tavix ");
    EXPECT_EQ(field->property("selectedText").toString(), "Tavix ");
}

TEST(UiHarnessTest, ScreenshotsGoToTheChosenFolderByArea) {
    auto ui = UiWindow::loadText(kScene, {260, 120});
    ASSERT_TRUE(ui);
    const ScratchFolder folder;
    // The variable's earlier value is kept and restored afterwards, or the variable is unset if it
    // had none. Later tests see the environment as before, and the restore runs before any check.
    const char* previous = std::getenv("TAVIX_SCREENSHOT_DIR");
    const std::string kept = previous ? previous : "";
    setenv("TAVIX_SCREENSHOT_DIR", folder.path().c_str(), 1);
    const QString path = ui->screenshot("editor", "harness", ui->item("knob"));
    previous ? setenv("TAVIX_SCREENSHOT_DIR", kept.c_str(), 1) : unsetenv("TAVIX_SCREENSHOT_DIR");

    // The file lands at the folder, then the area as a subfolder, then the name with .png.
    EXPECT_EQ(path.toStdString(), (folder.path() / "editor" / "harness.png").string());
    const QImage shot(path);
    // The crop is the knob's 30 × 30 area, so its centre pixel is the knob's own colour.
    EXPECT_EQ(shot.size(), QSize(30, 30)) << "the item's area alone";
    EXPECT_EQ(shot.pixelColor(15, 15), QColor("#7dd3fc"));
}

}  // namespace
}  // namespace tavix::testing
