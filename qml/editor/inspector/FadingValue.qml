// A value text that cross-fades to each new value with Motion.quick: the old text fades out as the new one
// fades in (from kFloor, so that a value changing on every step of a drag stays readable). Monospaced digits
// keep the width steady while the value changes.
import QtQuick
import Tavix
import Tavix.Look as Look

Item {
    id: value

    property string text
    property font font: Look.Fonts.mono(11, Look.Fonts.Medium)
    property color color: Look.Palette.text1
    property int horizontalAlignment: Text.AlignRight
    // Where the new text starts its fade-in.
    readonly property real kFloor: 0.35

    implicitWidth: current.implicitWidth
    implicitHeight: current.implicitHeight

    onTextChanged: {
        previous.text = current.text;
        previous.opacity = current.opacity;
        current.text = value.text;
        current.opacity = value.kFloor;
        fade.restart();
    }

    PlainLabel {
        id: previous
        anchors.fill: parent
        opacity: 0
        font: value.font
        color: value.color
        horizontalAlignment: value.horizontalAlignment
        verticalAlignment: Text.AlignVCenter
    }
    PlainLabel {
        id: current
        objectName: "valueText"
        anchors.fill: parent
        text: value.text  // the first value; later ones arrive through onTextChanged
        font: value.font
        color: value.color
        horizontalAlignment: value.horizontalAlignment
        verticalAlignment: Text.AlignVCenter
    }
    ParallelAnimation {
        id: fade
        NumberAnimation {
            target: current
            property: "opacity"
            to: 1
            duration: Look.Motion.quick.duration
            easing: Look.Motion.quick.easing
        }
        NumberAnimation {
            target: previous
            property: "opacity"
            to: 0
            duration: Look.Motion.quick.duration
            easing: Look.Motion.quick.easing
        }
    }
}
