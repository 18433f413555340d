// A transport bar button: its label in a keycap badge (at least 26 × 26, wider for a longer label, with
// `sidePadding` more room left and right), outlined in the page's border colour, and its tooltip. A label
// that the interface font cannot draw (the wastebasket) shows Tavix's own icon `iconName` in its place, in
// the label's colour. A click reports whether Shift was held, read from the click's own event.
import QtQuick
import Tavix
import Tavix.Look as Look

PlainButton {
    id: button

    required property Item view  // the EditorView, which holds this part
    property string label
    property string iconName
    property real sidePadding: 0
    // The whole button's opacity while disabled.
    property real disabledLook: disabledOpacity

    signal activated(bool shift)

    leftPadding: sidePadding
    rightPadding: sidePadding
    implicitWidth: Math.max(26, implicitContentWidth) + leftPadding + rightPadding
    implicitHeight: Math.max(26, implicitContentHeight)
    opacity: !enabled ? disabledLook : pressed ? pressedOpacity : 1

    contentItem: Item {
        implicitWidth: glyph.active ? glyph.implicitWidth : caption.implicitWidth
        implicitHeight: caption.implicitHeight

        Text {
            id: caption
            objectName: "keycapLabel"
            anchors.fill: parent
            visible: !glyph.active
            text: button.label
            font: Look.Fonts.font(11)
            color: button.view.t2
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        Loader {
            id: glyph
            anchors.centerIn: parent
            active: button.iconName !== ""
            sourceComponent: TintedIcon {
                name: button.iconName
                size: 13
                color: button.view.t2
            }
        }
    }
    background: Rectangle {
        color: "transparent"
        radius: 6
        border.width: 1
        border.color: button.view.border
    }

    // The button's own click carries no modifiers; this handler sees the same press and release passively.
    TapHandler {
        id: tap
        gesturePolicy: TapHandler.DragThreshold
        onTapped: button.activated((tap.point.modifiers & Qt.ShiftModifier) !== 0)
    }
}
