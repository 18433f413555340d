// What the stage shows while no recording is open: a hint, a button that opens the newest recording, and
// the last failure to open one.
import QtQuick
import Tavix
import Tavix.Editor
import Tavix.Look as Look

Column {
    id: card

    required property Item view  // the EditorView, which holds this part
    // The error line wraps at this width.
    property real maxWidth: 400

    spacing: 12

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: "还没有打开录制"
        font: Look.Fonts.font(13)
        color: card.view.t3
    }
    PlainButton {
        objectName: "openLatestRecording"
        anchors.horizontalCenter: parent.horizontalCenter
        leftPadding: 14
        rightPadding: 14
        topPadding: 6
        bottomPadding: 6
        onClicked: card.view.controller.loadLatest()

        contentItem: Text {
            text: "打开最近一次录制"
            font: Look.Fonts.font(12)
            color: card.view.t1
        }
        background: Rectangle {
            color: "transparent"
            radius: 8
            border.width: 1
            border.color: card.view.border
        }
    }
    Text {
        objectName: "loadError"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, card.maxWidth)
        visible: text !== ""
        text: card.view.controller.loadError
        font: Look.Fonts.font(11)
        color: EditorLook.errorText
        opacity: 0.8
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
