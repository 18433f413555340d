// One of the timeline's zoom buttons: its glyph in 11 pt, centred in a 20 × 18 outlined rounded frame.
import QtQuick
import Tavix
import Tavix.Look as Look

PlainButton {
    id: button

    required property Item view
    property string glyph

    implicitWidth: 20
    implicitHeight: 18

    contentItem: Text {
        text: button.glyph
        font: Look.Fonts.font(11)
        color: button.view.t2
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        color: "transparent"
        radius: 5
        border.width: 1
        border.color: button.view.border
    }
}
