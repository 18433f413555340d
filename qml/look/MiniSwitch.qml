// A switch in the mini size and the look's colours: a 24 x 14 capsule, accent when on, chip grey when off,
// with a knob that slides with Motion.hover. No label of its own. The caller binds `checked` to the model and
// writes back in onToggled (user clicks only).
import QtQuick
import QtQuick.Controls.Basic
import Tavix.Look as Look

Switch {
    id: toggle

    implicitWidth: 24
    implicitHeight: 14
    padding: 0
    spacing: 0
    focusPolicy: Qt.NoFocus
    text: ""

    indicator: Rectangle {
        implicitWidth: 24
        implicitHeight: 14
        x: toggle.leftPadding
        y: toggle.topPadding + (toggle.availableHeight - height) / 2
        radius: height / 2
        color: toggle.checked ? Look.Palette.accent : Look.Palette.chip
        border.width: toggle.checked ? 0 : 1
        border.color: Look.Palette.lineHover

        Behavior on color {
            HoverColorAnimation {}
        }

        Rectangle {
            objectName: "knob"
            x: toggle.checked ? parent.width - width - 2 : 2
            anchors.verticalCenter: parent.verticalCenter
            width: 10
            height: 10
            radius: 5
            color: toggle.checked ? "white" : Look.Palette.text2

            Behavior on x {
                HoverAnimation {}
            }
        }
    }
    contentItem: Item {}
}
