// An option chip of the picture panels (cursor styles, picture-in-picture shapes, corner buttons): the text
// at 10.5 pt centred over the chip's width, padded 4 pt above and below, on a rounded chip (radius 6) that is
// the accent at 0.12 with an accent outline at 0.55 when selected and Palette.chip otherwise. With
// `animatesSelection` the chip and its text change colour with Motion.hover as the selection moves (the
// cursor styles); else at once.
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Look as Look

PlainButton {
    id: tile

    property bool selected: false
    property bool animatesSelection: false
    // A selection change is on its way (read by tests: frames in between depend on the machine).
    readonly property bool fading: fill.running || outline.running || ink.running

    topPadding: 4
    bottomPadding: 4
    Layout.fillWidth: true

    contentItem: PlainLabel {
        text: tile.text
        horizontalAlignment: Text.AlignHCenter
        font: Look.Fonts.font(10.5)
        color: tile.selected ? Look.Palette.text1 : Look.Palette.text3

        Behavior on color {
            enabled: tile.animatesSelection
            HoverColorAnimation {
                id: ink
            }
        }
    }
    background: Rectangle {
        radius: 6
        color: tile.selected ? Qt.rgba(Look.Palette.accent.r, Look.Palette.accent.g, Look.Palette.accent.b, 0.12)
                             : Look.Palette.chip
        border.width: 1
        border.color: tile.selected ? Qt.rgba(Look.Palette.accent.r, Look.Palette.accent.g, Look.Palette.accent.b, 0.55)
                                    : "transparent"

        Behavior on color {
            enabled: tile.animatesSelection
            HoverColorAnimation {
                id: fill
            }
        }
        Behavior on border.color {
            enabled: tile.animatesSelection
            HoverColorAnimation {
                id: outline
            }
        }
    }
}
