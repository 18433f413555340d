// The bubble over the ruler while an edge is trimmed: the edge's time ("01:15.50") over "起点" or "终点",
// standing 30 pt left of the edge on screen and kept inside the view. It takes no clicks.
import QtQuick
import Tavix
import Tavix.Editor
import Tavix.Look as Look

Rectangle {
    id: bubble

    required property Item view
    property real scrollX: 0

    visible: view.hoverInfo !== null && view.hoverInfo !== undefined
    x: visible ? view.segmentDrag.bubbleX(view.hoverInfo.x, scrollX, view.headWidth, view.width, width) : 0
    width: column.implicitWidth + 18
    height: column.implicitHeight + 10
    radius: 7
    color: Qt.rgba(0.08, 0.08, 0.08, 1)
    border.width: 1
    border.color: Qt.rgba(0.3, 0.3, 0.3, 1)

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 2

        Text {
            objectName: "trimBubbleTime"
            anchors.horizontalCenter: parent.horizontalCenter
            text: bubble.view.segmentDrag.bubbleTime
            font: Look.Fonts.mono(11)
            color: bubble.view.t1
        }
        Text {
            objectName: "trimBubbleLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: bubble.view.segmentDrag.bubbleLabel
            font: Look.Fonts.font(9)
            color: bubble.view.t3
        }
    }
}
