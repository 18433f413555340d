// What the library page shows without recordings: a title, the folder's path and a hint, centred in the
// area below the header, 8 pt apart (the hint 2 pt further down). No symbol.
import QtQuick
import Tavix.App
import Tavix.Look as Look

Item {
    id: empty

    required property string rootPath

    Column {
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 16
        spacing: 8

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "这个位置还没有录制"
            color: LibraryPalette.t2
            font: Look.Fonts.font(13)
        }
        Text {
            objectName: "emptyPath"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: empty.rootPath
            textFormat: Text.PlainText
            color: LibraryPalette.t3
            font: Look.Fonts.mono(10.5)
        }
        Text {
            width: parent.width
            topPadding: 2
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "换个位置看看，或者去「录制」页录一段。"
            color: LibraryPalette.t3
            font: Look.Fonts.font(11)
        }
    }
}
