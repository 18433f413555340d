// One lane head: a 6-pt colour swatch and the lane's title, 10 pt in from the left, with the lanes' faint
// separator along its bottom.
import QtQuick
import Tavix
import Tavix.Look as Look

Item {
    id: head

    required property Item view
    property color swatch
    property string title

    width: parent ? parent.width : 0

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 6
            height: 6
            radius: 2
            color: head.swatch
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: head.title
            font: Look.Fonts.font(10)
            color: head.view.t3
        }
    }
    LaneSeparator {
        view: head.view
    }
}
