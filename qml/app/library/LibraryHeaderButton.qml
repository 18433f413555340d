// A button of the library header, drawn only by its label: the title at 10.5 pt in t2, padded 9 pt left and
// right and 4 pt top and bottom, outlined by a 1-pt rounded rectangle (radius 6) in `border`. It dims while
// pressed, as a borderless desktop button does.
import QtQuick
import Tavix.App
import Tavix.Look as Look

Item {
    id: button

    required property string text
    signal clicked

    implicitWidth: label.implicitWidth + 18
    implicitHeight: label.implicitHeight + 8
    opacity: pointer.pressed ? 0.6 : 1

    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        textFormat: Text.PlainText
        color: LibraryPalette.t2
        font: Look.Fonts.font(10.5)
    }
    Rectangle {
        anchors.fill: parent
        radius: 6
        color: "transparent"
        border.width: 1
        border.color: LibraryPalette.border
    }
    MouseArea {
        id: pointer
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
