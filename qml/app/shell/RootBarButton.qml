// The top bar's outlined text button ("重新载入最近录制").
import QtQuick
import Tavix.Look as Look

Item {
    id: button

    property string text
    property color border
    signal clicked

    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 8

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: "transparent"
        border.width: 1
        border.color: button.border
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        textFormat: Text.PlainText
        font: Look.Fonts.font(11)
        color: Qt.rgba(0.639, 0.639, 0.639, 1)
    }
    TapHandler {
        onTapped: button.clicked()
    }
}
