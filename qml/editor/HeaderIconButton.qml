// Undo or redo in the header bar: an icon in a 22 x 20 frame, in Palette.text2 while it can act and
// Palette.text5 while its history is empty (which also disables it).
import QtQuick
import Tavix
import Tavix.Look as Look

PlainButton {
    id: button

    property string iconName

    dimsWhenDisabled: false  // the icon's colour says it
    implicitWidth: 22
    implicitHeight: 20

    contentItem: Item {
        TintedIcon {
            objectName: "glyph"
            anchors.centerIn: parent
            name: button.iconName
            size: 12
            color: button.enabled ? Look.Palette.text2 : Look.Palette.text5
        }
    }
}
