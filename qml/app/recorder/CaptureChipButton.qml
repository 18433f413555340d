// One chip of the capture-toggles section: an icon (12 pt) and a label (11.5 pt) side by side, bright on
// the sky fill when `on`, grey on the card fill when off, 7 pt above and below. Always enabled.
import QtQuick
import Tavix
import Tavix.Look as Look

PlainButton {
    id: chip

    property bool isOn: false
    property string label
    property string iconName

    topPadding: 7
    bottomPadding: 7

    background: SelectableFill {
        radius: 7
        selected: chip.isOn
        outlineOpacity: 0.4
    }
    contentItem: Item {
        implicitHeight: content.implicitHeight
        implicitWidth: content.implicitWidth

        Row {
            id: content
            anchors.centerIn: parent
            spacing: 6

            TintedIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: chip.iconName
                size: 12
                color: chip.isOn ? Look.Palette.text1 : Look.Palette.text4
            }
            PlainLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.label
                font: Look.Fonts.font(11.5)
                color: chip.isOn ? Look.Palette.text1 : Look.Palette.text4
            }
        }
    }
}
