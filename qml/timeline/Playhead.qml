// The playhead: a white 1-pt line across the lanes with an 8-pt head pointing down at its top, its left
// edge at the current time. Clicks and drags pass through it to the lanes.
import QtQuick
import QtQuick.Shapes

Item {
    width: 1
    enabled: false

    Rectangle {
        anchors.fill: parent
        color: "white"
    }
    Shape {
        // Drawn multisampled, so the small head keeps smooth edges.
        layer.enabled: true
        layer.samples: 4
        x: -4
        width: 8
        height: 6

        ShapePath {
            fillColor: "white"
            strokeWidth: -1
            startX: 0
            startY: 0
            PathLine { x: 8; y: 0 }
            PathLine { x: 4; y: 6 }
            PathLine { x: 0; y: 0 }
        }
    }
}
