// An option chip of the picture panels (cursor styles, picture-in-picture shapes, corner buttons): the text
// at 10.5 pt centred over the chip's width, padded 4 pt above and below, on a rounded chip (radius 6) that is
// the accent at 0.12 with an accent outline at 0.55 when selected and Palette.chip otherwise.
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Look as Look

PlainButton {
    id: tile

    property bool selected: false

    topPadding: 4
    bottomPadding: 4
    Layout.fillWidth: true

    contentItem: PlainLabel {
        text: tile.text
        horizontalAlignment: Text.AlignHCenter
        font: Look.Fonts.font(10.5)
        color: tile.selected ? Look.Palette.text1 : Look.Palette.text3
    }
    background: Rectangle {
        radius: 6
        color: tile.selected ? Qt.rgba(Look.Palette.accent.r, Look.Palette.accent.g, Look.Palette.accent.b, 0.12)
                             : Look.Palette.chip
        border.width: tile.selected ? 1 : 0
        border.color: Qt.rgba(Look.Palette.accent.r, Look.Palette.accent.g, Look.Palette.accent.b, 0.55)
    }
}
