// One tile of the camera-mode section: the mode's name (12.5 pt) over its subtitle (10.5 pt, wrapping), at
// the top left, 11 pt in, on the selectable fill of radius 10, with the hover shine while enabled.
import QtQuick
import Tavix
import Tavix.Look as Look

SweepShine {
    id: tile

    property string title
    property string subtitle
    property bool selected: false
    signal clicked

    radius: 10
    active: tile.enabled
    implicitHeight: button.implicitHeight

    SelectableFill {
        anchors.fill: parent
        radius: 10
        selected: tile.selected
    }
    PlainButton {
        id: button
        anchors.fill: parent
        padding: 11
        onClicked: tile.clicked()

        contentItem: Item {
            implicitHeight: texts.implicitHeight

            Column {
                id: texts
                width: parent.width
                spacing: 3

                PlainLabel {
                    text: tile.title
                    font: Look.Fonts.font(12.5, Look.Fonts.Medium)
                    color: tile.selected ? Look.Palette.text1 : Look.Palette.text2
                }
                PlainLabel {
                    width: parent.width
                    text: tile.subtitle
                    font: Look.Fonts.font(10.5)
                    color: tile.selected ? Look.Palette.text3 : Look.Palette.text4
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
