// The video lane on its slot ground: the screen video as one clip from time 0 to the recording's end, a
// dark rounded bar labelled "screen.mov", 4 pt clear of the lane's top and bottom. It takes no clicks.
import QtQuick
import Tavix
import Tavix.Look as Look

Rectangle {
    id: lane

    required property Item view

    color: view.slot

    Rectangle {
        objectName: "clip"
        visible: width > 0
        x: 0
        y: 4
        width: lane.view.model.clipWidth
        height: parent.height - 8
        radius: 3
        border.width: 1
        border.color: Qt.rgba(0.18, 0.18, 0.18, 1)
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Qt.rgba(0.13, 0.13, 0.13, 1)
            }
            GradientStop {
                position: 1
                color: Qt.rgba(0.1, 0.1, 0.1, 1)
            }
        }

        Text {
            objectName: "clipLabel"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 7
            anchors.verticalCenter: parent.verticalCenter
            text: "screen.mov"
            elide: Text.ElideRight
            font: Look.Fonts.mono(9.5)
            color: Qt.rgba(0.35, 0.35, 0.35, 1)
        }
    }
    LaneSeparator {
        view: lane.view
    }
}
