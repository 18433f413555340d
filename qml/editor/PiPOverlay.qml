// The stage's picture-in-picture handles, over the picture-in-picture the compositor draws: an outline box
// that lights up under the pointer and moves the picture-in-picture when dragged (2 pt before it starts),
// and a round handle at its lower right that resizes it (1 pt before it starts). The outline and the handle
// fade in and out with the hover (Motion.hover) and stay while a resize lasts. PiPOverlayModel places them
// and decides what a drag does; drag positions are the stage's own.
import QtQuick
import Tavix
import Tavix.Editor
import Tavix.Look as Look

Item {
    id: overlay

    required property Item view  // the EditorView, which holds this part

    // How far the hover look is in, 0...1 (animated); a resize shows it fully at once.
    property real hoverLevel: model.hovering ? 1 : 0
    readonly property real handlesLevel: model.resizing ? 1 : hoverLevel

    Behavior on hoverLevel {
        HoverAnimation {}
    }

    PiPOverlayModel {
        id: model
        objectName: "pipOverlayModel"
        page: overlay.view.page
        stageWidth: overlay.width
        stageHeight: overlay.height
    }

    Item {
        id: box
        objectName: "pipBox"
        x: model.box.x
        y: model.box.y
        width: model.box.width
        height: model.box.height

        Rectangle {
            objectName: "pipOutline"
            anchors.fill: parent
            color: "transparent"
            radius: model.isCircle ? width / 2 : 8
            border.width: 2
            border.color: Look.Palette.accent
            opacity: 0.9 * overlay.handlesLevel
            visible: opacity > 0
        }
        HoverHandler {
            id: boxHover
            onHoveredChanged: model.setHovering(hovered || handleHover.hovered)
        }
        DragHandler {
            objectName: "pipMove"
            target: null
            dragThreshold: 2
            onCentroidChanged: if (active) model.move(overlay.mapFromItem(null, centroid.scenePosition))
        }
    }

    Item {
        id: handle
        objectName: "pipHandle"
        width: 30
        height: 30
        x: model.handle.x - width / 2
        y: model.handle.y - height / 2
        visible: overlay.handlesLevel > 0
        opacity: overlay.handlesLevel
        containmentMask: CircleHitArea {
            diameter: handle.width
        }

        Rectangle {
            anchors.centerIn: parent
            width: 14
            height: 14
            radius: 7
            color: Look.Palette.accent
            border.width: 1.5
            border.color: Qt.rgba(1, 1, 1, 0.9)
        }
        HoverHandler {
            id: handleHover
            onHoveredChanged: model.setHovering(hovered || boxHover.hovered)
        }
        DragHandler {
            objectName: "pipResize"
            target: null
            dragThreshold: 1
            onCentroidChanged: if (active) model.resize(overlay.mapFromItem(null, centroid.scenePosition))
            // Released or cancelled alike.
            onActiveChanged: if (!active) model.endResize()
        }
    }
}
