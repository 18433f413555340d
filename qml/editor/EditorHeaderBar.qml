// The header bar: the open recording's name (a menu of the library's recordings), its length and clicks,
// undo and redo, and "最新", which opens the newest recording.
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Look as Look

Rectangle {
    id: bar

    required property Item view  // the EditorView, which holds this part
    readonly property var controller: view.controller

    color: view.bg

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 8

        Text {
            text: "录制"
            font: Look.Fonts.font(10.5)
            color: Look.Palette.text4
        }
        RecordingsMenu {
            objectName: "recordingsMenu"
            view: bar.view
        }
        Text {
            objectName: "statistics"
            visible: bar.controller.hasProject
            text: bar.view.page.statisticsText
            font: Look.Fonts.font(10.5)
            color: Look.Palette.text4
        }
        Item {
            Layout.fillWidth: true
        }
        Row {
            objectName: "undoRedoButtons"
            spacing: 2
            Layout.rightMargin: 4

            HeaderIconButton {
                objectName: "undoButton"
                iconName: "undo"
                help: "撤销 Ctrl+Z"
                enabled: bar.controller.canUndo
                onClicked: bar.controller.undo()
            }
            HeaderIconButton {
                objectName: "redoButton"
                iconName: "redo"
                help: "重做 Ctrl+Shift+Z"
                enabled: bar.controller.canRedo
                onClicked: bar.controller.redo()
            }
        }
        PlainButton {
            objectName: "openLatestButton"
            leftPadding: 8
            rightPadding: 8
            topPadding: 3
            bottomPadding: 3
            onClicked: bar.view.page.openLatest()

            contentItem: Row {
                spacing: 4

                TintedIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "refresh"
                    size: 10
                    color: bar.view.t2
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "最新"
                    font: Look.Fonts.font(10.5)
                    color: bar.view.t2
                }
            }
            background: Rectangle {
                color: "transparent"
                radius: 6
                border.width: 1
                border.color: bar.view.border
            }
        }
    }
}
