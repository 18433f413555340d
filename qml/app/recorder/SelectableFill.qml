// The fill and outline behind the recording page's choice tiles, tabs and chips: sky at 0.1 with a sky
// outline at `outlineOpacity` when `selected`, else grey 0.1 with the hairline grey; 1 pt wide, `radius`
// round. The two looks cross-fade with Motion.hover (fading colours of different opacity into each other
// would flash brighter than either halfway).
import QtQuick
import Tavix
import Tavix.Look as Look

Item {
    id: fill

    property bool selected: false
    property real radius: 0
    property real outlineOpacity: 0.55

    readonly property color sky: Look.Palette.accent

    Rectangle {
        anchors.fill: parent
        radius: fill.radius
        color: Look.Palette.card
        border.width: 1
        border.color: Look.Palette.line
        opacity: fill.selected ? 0 : 1

        Behavior on opacity {
            HoverAnimation {}
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: fill.radius
        color: Qt.rgba(fill.sky.r, fill.sky.g, fill.sky.b, 0.1)
        border.width: 1
        border.color: Qt.rgba(fill.sky.r, fill.sky.g, fill.sky.b, fill.outlineOpacity)
        opacity: fill.selected ? 1 : 0

        Behavior on opacity {
            HoverAnimation {}
        }
    }
}
