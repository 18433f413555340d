// The mini timeline of the transport bar: the whole recording across its width, drawn once by ScrubberStrip
// (track, segment blocks, click dots, mark ticks) and redrawn only when those or the width change, with the
// playhead knob as an item of its own above it. Pressing anywhere on its 22-pt strip seeks there at once,
// and every move while pressed seeks again; releasing does nothing.
import QtQuick
import Qt5Compat.GraphicalEffects
import Tavix
import Tavix.Editor

Item {
    id: scrubber

    required property Item view  // the EditorView, which holds this part
    required property TransportModel transport

    implicitHeight: 22

    ScrubberStrip {
        id: strip
        objectName: "scrubberStrip"
        controller: scrubber.view.controller
        sky: scrubber.view.sky
        amber: scrubber.view.amber
        x: -overhang
        width: scrubber.width + 2 * overhang
        height: scrubber.height
    }

    Item {
        id: knob
        objectName: "scrubberKnob"
        width: 9
        height: 9
        x: scrubber.transport.playheadFraction * Math.max(scrubber.width, 1) - width / 2
        y: 6

        // A small blurred disc beneath the knob: black at 0.6, blur radius 2, no offset.
        DropShadow {
            anchors.fill: disc
            source: disc
            radius: 2
            samples: 5
            color: Qt.rgba(0, 0, 0, 0.6)
            transparentBorder: true
            cached: true
        }
        Rectangle {
            id: disc
            anchors.fill: parent
            radius: width / 2
            color: "white"
        }
    }

    MouseArea {
        objectName: "scrubberPointer"
        anchors.fill: parent
        preventStealing: true
        onPressed: mouse => scrubber.transport.scrub(mouse.x, width)
        onPositionChanged: mouse => scrubber.transport.scrub(mouse.x, width)
    }
}
