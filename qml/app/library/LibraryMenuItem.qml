// An item of the library's menus: plain text in t1 (rose when `destructive`), a sky-tinted row under the
// pointer.
import QtQuick
import QtQuick.Controls.Basic
import Tavix.App
import Tavix.Look as Look

MenuItem {
    id: item

    property bool destructive: false

    implicitHeight: 28
    leftPadding: 12
    rightPadding: 12

    contentItem: Text {
        text: item.text
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        color: item.destructive ? Look.Palette.danger : LibraryPalette.t1
        font: Look.Fonts.font(12)
    }
    background: Rectangle {
        radius: 5
        color: item.highlighted ? Qt.rgba(LibraryPalette.sky.r, LibraryPalette.sky.g, LibraryPalette.sky.b, 0.18)
                                : "transparent"
    }
}
