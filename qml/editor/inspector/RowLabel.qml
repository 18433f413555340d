// The label of an inspector row: 11.5 pt regular in Palette.text3.
import QtQuick
import Tavix
import Tavix.Look as Look

PlainLabel {
    font: Look.Fonts.font(11.5)
    color: Look.Palette.text3
}
