// One zoom-mark chip of the recording panel: the shortcut over its label. Active is the mark that makes
// sense next; lit flashes after a mark of this kind.
import QtQuick

Rectangle {
    id: chip

    required property string shortcutText
    required property string label
    required property bool active
    required property bool lit

    readonly property color sky: Qt.rgba(0.49, 0.827, 0.988, 1)

    implicitWidth: Math.max(40, column.implicitWidth + 12)
    implicitHeight: column.implicitHeight + 6
    radius: 6
    color: lit ? sky : active ? Qt.rgba(1, 1, 1, 0.13) : Qt.rgba(1, 1, 1, 0.05)
    scale: lit ? 1.14 : 1.0

    // Lighting up is instant, going dark fades (the flash's ease-out); the active chip eases over.
    Behavior on color {
        ColorAnimation {
            duration: chip.lit ? 0 : 450
            easing.type: Easing.OutQuad
        }
    }
    Behavior on scale {
        SpringAnimation {
            spring: 6
            damping: 0.35
            epsilon: 0.002
        }
    }

    Column {
        id: column

        anchors.centerIn: parent
        spacing: 1

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: chip.shortcutText
            font.family: "Noto Sans Mono CJK SC"
            font.pixelSize: 11
            font.bold: true
            color: chip.lit ? "black" : chip.active ? Qt.rgba(0.96, 0.96, 0.96, 1) : Qt.rgba(0.52, 0.52, 0.52, 1)
            Behavior on color {
                ColorAnimation {
                    duration: 160
                    easing.type: Easing.OutQuad
                }
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: chip.label
            font.pixelSize: 9  // 8.5 points; pixel sizes are whole
            color: chip.lit ? Qt.rgba(0, 0, 0, 0.7) : Qt.rgba(0.36, 0.36, 0.36, 1)
        }
    }
}
