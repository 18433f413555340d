// A hint that stands in for a panel's rows (no recording, no microphone): 10.5 pt in Palette.text4, wrapping.
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Look as Look

PlainLabel {
    wrapMode: Text.Wrap
    font: Look.Fonts.font(10.5)
    color: Look.Palette.text4
    Layout.fillWidth: true
}
