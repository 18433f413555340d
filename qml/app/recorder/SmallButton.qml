// The recording page's small outlined button: the text in 10.5 pt grey 0.52, 9 pt in from the sides and 3 pt
// from top and bottom, under a 1 pt outline of radius 6 in the hairline grey. The scope and more-settings
// sections use it for their secondary actions.
import QtQuick
import Tavix
import Tavix.Look as Look

PlainButton {
    id: button

    property string label

    leftPadding: 9
    rightPadding: 9
    topPadding: 3
    bottomPadding: 3

    contentItem: PlainLabel {
        text: button.label
        font: Look.Fonts.font(10.5)
        color: Look.Palette.text3
    }
    background: Rectangle {
        color: "transparent"
        radius: 6
        border.width: 1
        border.color: Look.Palette.line
    }
}
