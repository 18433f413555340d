// The card look of the inspector's category blocks: under the pointer, while `active`, the translucent card
// turns opaque and lighter, its border brightens, and it rises by 1.5 pt and grows by 0.4 % about its centre,
// all with Motion.hover; every entry also sweeps a band of light across it (SweepShine, same radius and
// `active`). `active` is the modifier's enabled field (Item.enabled would also turn the pointer off): the card
// records the pointer either way, so a card that becomes active under the pointer shows the hover look at once.
// Wraps its content (the declared children); the caller sizes it.
//
// The hover look's drop shadow (black at 0.35, blur 9, 4 pt down) is not drawn: the card's one use, the
// inspector block, clips to its bounds, and inside them the opaque hover fill covers the shadow, so none of it
// could show; drawing it would cost a blur pass per hovered card for nothing.
import QtQuick
import Tavix.Look as Look

Item {
    id: card

    property real radius: 0
    property bool active: true
    readonly property alias hovering: pointer.hovered
    readonly property bool lifted: active && hovering

    default property alias content: body.data

    // The rise and growth move the drawing only; the pointer is tracked on the card's resting frame, so
    // a pointer at its lower edge does not leave and enter again as the card rises.
    Scale {
        id: growth
        origin.x: card.width / 2
        origin.y: card.height / 2
        xScale: card.lifted ? 1.004 : 1
        yScale: xScale

        Behavior on xScale {
            HoverAnimation {}
        }
    }
    Translate {
        id: rise
        y: card.lifted ? -1.5 : 0

        Behavior on y {
            HoverAnimation {}
        }
    }

    SweepShine {
        anchors.fill: parent
        radius: card.radius
        active: card.active

        Rectangle {
            anchors.fill: parent
            transform: [growth, rise]
            radius: card.radius
            color: Qt.rgba(Look.Palette.card.r, Look.Palette.card.g, Look.Palette.card.b, 0.55)
        }
        Rectangle {
            anchors.fill: parent
            transform: [growth, rise]
            radius: card.radius
            color: Look.Palette.hoverFill
            opacity: card.lifted ? 1 : 0
            visible: opacity > 0

            Behavior on opacity {
                HoverAnimation {}
            }
        }
        Item {
            id: body
            anchors.fill: parent
            transform: [growth, rise]
        }
        Rectangle {
            anchors.fill: parent
            transform: [growth, rise]
            radius: card.radius
            color: "transparent"
            border.width: 1
            border.color: card.lifted ? Look.Palette.lineHover : Look.Palette.line

            Behavior on border.color {
                HoverColorAnimation {}
            }
        }
    }

    HoverHandler {
        id: pointer
    }
}
