// An inspector statistic row: the label, a flexible space and the value (11 pt medium, monospaced,
// Palette.text2), in the shared row look (padding 6 and 3, HoverLift).
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Look as Look

RowLook {
    id: row

    property string label
    property string value

    verticalPadding: 3
    spacing: 6

    RowLabel {
        text: row.label
    }
    Item {
        Layout.fillWidth: true
    }
    PlainLabel {
        objectName: "value"
        text: row.value
        font: Look.Fonts.mono(11, Look.Fonts.Medium)
        color: Look.Palette.text2
    }
}
