// A small capsule label of the library page: "自定义" beside the save location, "编辑中" and the camera
// mode on a card. System font at 9 pt, padded 5 pt left and right and 1 pt top and bottom.
import QtQuick
import Tavix.Look as Look

Rectangle {
    id: chip

    required property string text
    property color textColor
    property color fill

    implicitWidth: label.implicitWidth + 10
    implicitHeight: label.implicitHeight + 2
    radius: height / 2
    color: fill

    Text {
        id: label
        anchors.centerIn: parent
        text: chip.text
        textFormat: Text.PlainText
        color: chip.textColor
        font: Look.Fonts.font(9)
    }
}
