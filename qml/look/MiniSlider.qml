// A continuous slider in the mini size and the look's colours: a thin track, filled in the accent up to an
// 11-pt knob. The caller binds `value` to the model and writes back in onMoved (user moves only); the
// slider never writes by itself, so a value outside its range is shown clamped and left as it is.
import QtQuick
import QtQuick.Controls.Basic
import Tavix.Look as Look

Slider {
    id: slider

    readonly property real trackHeight: 3
    readonly property real knobSize: 11

    implicitWidth: 80
    implicitHeight: 16
    padding: 0
    focusPolicy: Qt.NoFocus
    live: true

    background: Item {
        x: slider.leftPadding
        y: slider.topPadding + (slider.availableHeight - height) / 2
        width: slider.availableWidth
        height: slider.trackHeight

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Look.Palette.chip
        }
        Rectangle {
            width: slider.knobSize / 2 + slider.visualPosition * (parent.width - slider.knobSize)
            height: parent.height
            radius: height / 2
            color: Look.Palette.accent
            opacity: slider.enabled ? 1 : 0.4
        }
    }

    handle: Rectangle {
        objectName: "knob"
        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
        y: slider.topPadding + (slider.availableHeight - height) / 2
        width: slider.knobSize
        height: slider.knobSize
        radius: width / 2
        color: slider.pressed ? Look.Palette.text2 : Look.Palette.text1
        border.width: 0.5
        border.color: Qt.rgba(0, 0, 0, 0.35)
    }
}
