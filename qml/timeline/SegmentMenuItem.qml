// An item of the segment menu; a destructive one reads in rose.
import QtQuick
import QtQuick.Controls.Basic
import Tavix
import Tavix.Look as Look

MenuItem {
    id: item

    required property Item view
    property bool destructive: false

    contentItem: Text {
        leftPadding: 6
        text: item.text
        font: Look.Fonts.font(12.5)
        color: item.destructive ? item.view.rose : item.highlighted ? Look.Palette.text1 : item.view.t2
        verticalAlignment: Text.AlignVCenter
    }
    background: MenuHighlight {
        highlighted: item.highlighted
    }
}
