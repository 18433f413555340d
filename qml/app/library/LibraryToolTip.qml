// The library page's tooltip: plain text on the card colour with a hairline, after a short rest of the
// pointer. Attach one to an item and bind `shown` to its hover.
import QtQuick
import QtQuick.Controls.Basic
import Tavix.App
import Tavix.Look as Look

ToolTip {
    id: tip

    property bool shown: false

    visible: shown && text !== ""
    delay: 600
    padding: 6

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        color: LibraryPalette.t1
        font: Look.Fonts.mono(10.5)
        wrapMode: Text.WrapAnywhere
    }
    background: Rectangle {
        radius: 5
        color: Look.Palette.card
        border.width: 1
        border.color: LibraryPalette.border
    }
}
