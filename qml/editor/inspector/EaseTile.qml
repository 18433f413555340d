// One transition curve as a clickable tile: a dark 48-pt card with the curve's graph and a 7-pt square that
// slides along the card's bottom at the curve's eased pace, the caption under it, the description as its
// tooltip. While active (selected or hovered) the square loops: t from 0, a 0.25 s pause, then linearly to 1
// in 1.05 s, again; an inactive tile sends it back to the left end with Motion.hover. A hovered tile that is
// not the selected one grows to 1.03 and casts a shadow. The tile only reports clicks (`clicked`).
import QtQuick
import QtQuick.Shapes
import Qt5Compat.GraphicalEffects
import Tavix
import Tavix.Editor
import Tavix.Look as Look

PlainButton {
    id: tile

    required property string ease
    property string blurb
    property bool selected: false
    readonly property bool active: selected || hovered
    readonly property bool lifted: hovered && !selected
    property real t: 0

    // The loop's pause before each run and the run itself, in milliseconds.
    readonly property int loopPause: 250
    readonly property int loopRun: 1050

    help: blurb

    onActiveChanged: restart()
    Component.onCompleted: if (active) restart()

    function restart() {
        loop.stop();
        back.stop();
        if (active) {
            t = 0;
            loop.start();
        } else {
            back.start();
        }
    }

    SequentialAnimation {
        id: loop
        loops: Animation.Infinite

        PropertyAction { target: tile; property: "t"; value: 0 }
        PauseAnimation { duration: tile.loopPause }
        NumberAnimation { target: tile; property: "t"; from: 0; to: 1; duration: tile.loopRun }
    }
    NumberAnimation {
        id: back
        target: tile
        property: "t"
        to: 0
        duration: Look.Motion.hover.duration
        easing: Look.Motion.hover.easing
    }

    contentItem: Column {
        spacing: 4

        Item {
            id: cardFrame
            width: tile.availableWidth
            height: 48
            scale: tile.lifted ? 1.03 : 1

            Behavior on scale {
                HoverAnimation {}
            }

            DropShadow {
                anchors.fill: card
                source: card
                color: "black"
                horizontalOffset: 0
                verticalOffset: tile.lifted ? 2 : 0
                radius: tile.lifted ? 6 : 0
                samples: 13
                opacity: tile.lifted ? 0.3 : 0
                visible: opacity > 0

                Behavior on opacity {
                    HoverAnimation {}
                }
            }
            Rectangle {
                id: card
                objectName: "card"
                anchors.fill: parent
                radius: 7
                color: Look.Palette.well
                border.width: tile.selected ? 1.5 : 1
                border.color: tile.selected ? Look.Palette.accent : Look.Palette.line

                Item {
                    id: plot
                    objectName: "plot"
                    x: EaseCurves.cardInsetX
                    y: EaseCurves.cardInsetY
                    width: card.width - 2 * EaseCurves.cardInsetX
                    height: card.height - 2 * EaseCurves.cardInsetY

                    Shape {
                        anchors.fill: parent
                        layer.enabled: true
                        layer.samples: 4

                        ShapePath {
                            strokeWidth: 1.4
                            strokeColor: tile.selected ? Look.Palette.accent : Look.Palette.text4
                            fillColor: "transparent"
                            capStyle: ShapePath.RoundCap
                            joinStyle: ShapePath.MiterJoin
                            miterLimit: 10

                            PathPolyline {
                                path: EaseCurves.points(tile.ease, plot.width, plot.height)
                            }
                        }
                    }
                    Rectangle {
                        objectName: "square"
                        x: (plot.width - width) * EaseCurves.value(tile.ease, tile.t)
                        y: plot.height - 9
                        width: EaseCurves.squareSize
                        height: width
                        radius: 2
                        color: tile.selected ? Look.Palette.accent : Look.Palette.text2
                    }
                }
            }
        }
        PlainLabel {
            objectName: "caption"
            width: tile.availableWidth
            text: tile.ease
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            font: Look.Fonts.font(9.5, Look.Fonts.Medium)
            color: tile.selected ? Look.Palette.text1 : Look.Palette.text4
        }
    }
}
