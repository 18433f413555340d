// One camera preset of the lens panel: a live miniature of what the preset does to the picture (a tinted
// plate turned by the preset's yaw, pitch and roll, with the perspective of its field of view, on a dark
// well) and the preset's name under it. While hovered or selected the miniature breathes: `phase` runs
// 0 → 1 → 0 with an ease-in-out of 1.7 s each way, for as long as the tile stays active, and goes back to 0
// with Motion.hover when it stops. Hovered and not selected, the card lifts (shadow, scale 1.035).
import QtQuick
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Tavix
import Tavix.Editor
import Tavix.Look as Look

PlainButton {
    id: tile

    property string name
    property real fov: 28
    property real yaw: 0
    property real pitch: 0
    property real roll: 0
    property color tint: "grey"
    property bool selected: false

    property real phase: 0
    readonly property bool active: selected || hovered
    readonly property bool lifted: hovered && !selected
    // Half a breath, each way.
    readonly property int breathMs: 1700

    Layout.fillWidth: true
    Layout.preferredWidth: 1

    onActiveChanged: active ? breathe() : rest()
    Component.onCompleted: if (active) breathe()

    function breathe() {
        settle.stop();
        loop.restart();
    }
    function rest() {
        loop.stop();
        settle.restart();
    }

    LensPanelModel {
        id: geometry  // the miniature's transform; needs no page
    }
    SequentialAnimation {
        id: loop
        objectName: "loop"
        loops: Animation.Infinite

        NumberAnimation {
            target: tile
            property: "phase"
            to: 1
            duration: tile.breathMs
            easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            target: tile
            property: "phase"
            to: 0
            duration: tile.breathMs
            easing.type: Easing.InOutQuad
        }
    }
    NumberAnimation {
        id: settle
        target: tile
        property: "phase"
        to: 0
        duration: Look.Motion.hover.duration
        easing: Look.Motion.hover.easing
    }

    contentItem: ColumnLayout {
        spacing: 5

        Item {
            id: card
            objectName: "card"
            Layout.fillWidth: true
            Layout.preferredHeight: 54
            scale: tile.lifted ? 1.035 : 1

            Behavior on scale {
                HoverAnimation {}
            }

            RectangularGlow {
                anchors.fill: well
                anchors.topMargin: 3
                anchors.bottomMargin: -3
                glowRadius: 7
                cornerRadius: 8 + glowRadius
                color: Qt.rgba(0, 0, 0, 0.34)
                opacity: tile.lifted ? 1 : 0

                Behavior on opacity {
                    HoverAnimation {}
                }
            }
            Rectangle {
                id: well
                anchors.fill: parent
                radius: 8
                color: Look.Palette.well
                clip: true

                Item {
                    id: room
                    anchors.fill: parent
                    anchors.margins: 9

                    Item {
                        id: plate
                        objectName: "plate"
                        // Aspect 1.6, fitted into the room.
                        width: Math.min(room.width, room.height * 1.6)
                        height: width / 1.6
                        anchors.centerIn: parent
                        layer.enabled: true
                        layer.smooth: true
                        layer.samples: 4
                        transform: Matrix4x4 {
                            objectName: "turn"
                            matrix: geometry.plateTransform(plate.width, plate.height, tile.fov, tile.yaw,
                                                                  tile.pitch, tile.roll, tile.phase)
                        }

                        DropShadow {
                            anchors.fill: face
                            source: face
                            radius: 5
                            samples: 11
                            verticalOffset: 3
                            color: Qt.rgba(0, 0, 0, 0.45)
                        }
                        Item {
                            id: face
                            anchors.fill: parent

                            DiagonalGradient {
                                anchors.fill: parent
                                radius: 5
                                from: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, 0.95)
                                to: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, 0.42)
                                strokeColor: Qt.rgba(1, 1, 1, 0.22)
                                strokeWidth: 0.8
                            }
                            Column {
                                x: 6
                                y: 6
                                spacing: 3

                                Rectangle {
                                    width: 26
                                    height: 2.5
                                    radius: 1.25
                                    color: "white"
                                    opacity: 0.55
                                }
                                Rectangle {
                                    width: 18
                                    height: 2.5
                                    radius: 1.25
                                    color: "white"
                                    opacity: 0.34
                                }
                            }
                        }
                    }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 8
                color: "transparent"
                border.width: tile.selected ? 1.6 : 1
                border.color: tile.selected ? Look.Palette.accent : Look.Palette.line
            }
        }
        PlainLabel {
            objectName: "name"
            text: tile.name
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            font: Look.Fonts.font(9.5, Look.Fonts.Medium)
            color: tile.selected ? Look.Palette.text1 : Look.Palette.text4
            Layout.fillWidth: true
        }
    }
}
