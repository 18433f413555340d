// Tavix's tooltip: a help text in a small dark chip, shown after a short rest of the pointer. Its parent
// decides when it shows (`visible`) and, if it likes, where (`x`, `y`, relative to the parent).
import QtQuick
import QtQuick.Controls.Basic
import Tavix.Look as Look

ToolTip {
    id: tip

    delay: 700
    padding: 6
    contentItem: Text {
        text: tip.text
        font: Look.Fonts.font(11)
        color: Look.Palette.text1
    }
    background: Rectangle {
        color: Look.Palette.chip
        border.color: Look.Palette.lineHover
        radius: 5
    }
}
