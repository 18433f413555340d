// A rounded rectangle filled with a linear gradient from `from` at the top-left corner to `to` at the
// bottom-right one, optionally outlined (`strokeWidth` > 0) in `strokeColor`.
import QtQuick
import QtQuick.Shapes

Shape {
    id: shape

    property real radius: 5
    property color from: "white"
    property color to: "black"
    property color strokeColor: "transparent"
    property real strokeWidth: 0

    readonly property real r: Math.min(radius, width / 2, height / 2)
    readonly property real inset: strokeWidth / 2

    antialiasing: true
    layer.enabled: true
    layer.samples: 4

    ShapePath {
        strokeColor: shape.strokeWidth > 0 ? shape.strokeColor : "transparent"
        strokeWidth: shape.strokeWidth
        fillGradient: LinearGradient {
            x1: 0
            y1: 0
            x2: shape.width
            y2: shape.height
            GradientStop {
                position: 0
                color: shape.from
            }
            GradientStop {
                position: 1
                color: shape.to
            }
        }
        startX: shape.inset + shape.r
        startY: shape.inset
        PathLine { x: shape.width - shape.inset - shape.r; y: shape.inset }
        PathArc { x: shape.width - shape.inset; y: shape.inset + shape.r; radiusX: shape.r; radiusY: shape.r }
        PathLine { x: shape.width - shape.inset; y: shape.height - shape.inset - shape.r }
        PathArc { x: shape.width - shape.inset - shape.r; y: shape.height - shape.inset; radiusX: shape.r; radiusY: shape.r }
        PathLine { x: shape.inset + shape.r; y: shape.height - shape.inset }
        PathArc { x: shape.inset; y: shape.height - shape.inset - shape.r; radiusX: shape.r; radiusY: shape.r }
        PathLine { x: shape.inset; y: shape.inset + shape.r }
        PathArc { x: shape.inset + shape.r; y: shape.inset; radiusX: shape.r; radiusY: shape.r }
    }
}
