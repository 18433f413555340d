// The title of a group of inspector rows: 12.5 pt medium in Palette.text2, 7 pt of space above, 1 below.
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Look as Look

PlainLabel {
    property string title

    text: title
    topPadding: 7
    bottomPadding: 1
    font: Look.Fonts.font(12.5, Look.Fonts.Medium)
    color: Look.Palette.text2
    Layout.fillWidth: true
}
