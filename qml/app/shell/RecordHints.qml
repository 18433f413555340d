// The column beside the recording page: where to look after a recording and what the picture holds.
import QtQuick
import Tavix.Look as Look

Item {
    id: hints

    property string title
    property string body

    Column {
        anchors.centerIn: parent
        spacing: 10
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: hints.title
            textFormat: Text.PlainText
            font: Look.Fonts.font(12)
            color: Qt.rgba(0.451, 0.451, 0.451, 1)
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: hints.body
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            font: Look.Fonts.font(11)
            color: Qt.rgba(0.35, 0.35, 0.35, 1)
        }
    }
}
