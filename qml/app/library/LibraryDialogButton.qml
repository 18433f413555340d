// A button of the library's dialogs: a rounded button with a 12-pt title; a destructive one is filled with
// rose and titled in white, the others outlined in `border` and titled in t1.
import QtQuick
import Tavix.App
import Tavix.Look as Look

Rectangle {
    id: button

    required property string text
    property bool destructive: false
    signal clicked

    implicitWidth: Math.max(72, label.implicitWidth + 24)
    implicitHeight: label.implicitHeight + 10
    radius: 7
    color: destructive ? Look.Palette.danger : "transparent"
    border.width: destructive ? 0 : 1
    border.color: LibraryPalette.border
    opacity: pointer.pressed ? 0.7 : 1

    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        color: button.destructive ? "white" : LibraryPalette.t1
        font: Look.Fonts.font(12, button.destructive ? Look.Fonts.Semibold : Look.Fonts.Regular)
    }
    MouseArea {
        id: pointer
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
