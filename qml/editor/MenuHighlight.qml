// The fill behind a menu item under the pointer or the keyboard, inset from the menu's edges.
import QtQuick
import Tavix
import Tavix.Look as Look

Item {
    property bool highlighted: false

    implicitHeight: 26

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        radius: 4
        color: Look.Palette.accent
        opacity: parent.highlighted ? 0.16 : 0
    }
}
