// A rounded background that changes colour under the pointer: inspector rows and other row-like buttons.
// Wraps its content (the declared children, placed in an item that fills it); the caller sizes it.
// The `active` fill cross-fades over the `idle` one with Motion.hover, each way.
import QtQuick

Item {
    id: lift

    property real radius: 0
    property color idle: "transparent"
    property color active: "transparent"
    readonly property alias hovering: pointer.hovered

    default property alias content: body.data

    Rectangle {
        anchors.fill: parent
        radius: lift.radius
        color: lift.idle
    }
    Rectangle {
        anchors.fill: parent
        radius: lift.radius
        color: lift.active
        opacity: lift.hovering ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            HoverAnimation {}
        }
    }
    Item {
        id: body
        anchors.fill: parent
    }
    HoverHandler {
        id: pointer
    }
}
