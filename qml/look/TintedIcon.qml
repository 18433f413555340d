// One of Tavix's own icons (qml/icons/NAME.svg, drawn in black on a 16-pt grid) in one colour, which the
// caller sets per state. The icon is drawn at the item's size, at the screen's pixel density.
import QtQuick
import Qt5Compat.GraphicalEffects

Item {
    id: icon

    property string name
    property color color: "white"
    property real size: 16

    implicitWidth: size
    implicitHeight: size

    Image {
        id: glyph
        anchors.fill: parent
        source: "../icons/" + icon.name + ".svg"
        sourceSize: Qt.size(icon.width * Screen.devicePixelRatio, icon.height * Screen.devicePixelRatio)
        smooth: true
        visible: false
    }
    ColorOverlay {
        anchors.fill: parent
        source: glyph
        color: icon.color
    }
}
