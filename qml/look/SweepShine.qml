// A band of light that sweeps once across the view each time the pointer enters it while `active` (the
// modifier's enabled field; Item.enabled would also turn the pointer off). Wraps its content (the declared
// children); the band is drawn over it, clipped to the rounded rectangle of `radius`, only while `hovering`.
// An entry while inactive shows nothing, and becoming active later starts no sweep: only the next entry does.
// Leaving hides the band at once; entering again starts a new sweep from the left.
import QtQuick
import Tavix.Look as Look

Item {
    id: shine

    property real radius: 0
    property bool active: true
    // View-local state: whether the band shows, and where its leading edge is, in view widths.
    property bool hovering: false
    property real pos: Look.SweepShineLook.startPos
    readonly property real bandWidth: Look.SweepShineLook.bandWidth(width)

    default property alias content: body.data

    Item {
        id: body
        anchors.fill: parent
    }

    // One pass: the band's gradient, slant and stretch, the rounded clip as a distance field, and an additive
    // blend (premultiplied colour with alpha 0), so the light brightens what lies below and never hides it.
    ShaderEffect {
        objectName: "sweepBand"
        anchors.fill: parent
        visible: shine.hovering

        property size viewSize: Qt.size(width, height)
        property real pos: shine.pos
        property real bandWidth: shine.bandWidth
        property real radius: shine.radius
        property real angleRadians: Look.SweepShineLook.angleRadians
        property real stretch: Look.SweepShineLook.stretch

        fragmentShader: "shaders/SweepShine.frag.qsb"
    }

    HoverHandler {
        onHoveredChanged: {
            shine.hovering = hovered && shine.active;
            if (!shine.hovering) {
                sweep.stop();
                return;
            }
            shine.pos = Look.SweepShineLook.startPos;
            sweep.restart();
        }
    }

    NumberAnimation {
        id: sweep
        objectName: "sweep"
        target: shine
        property: "pos"
        to: Look.SweepShineLook.endPos
        duration: Look.SweepShineLook.travel.duration
        easing: Look.SweepShineLook.travel.easing
    }
}
