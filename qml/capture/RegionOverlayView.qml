// One monitor's region-selector overlay: the monitor's still, dimmed except inside the dragged rectangle,
// which is outlined and labelled with its size in pixels; the hint while nothing is dragged.
// The overlay object (RegionOverlay) decides every position and text.
import QtQuick

Item {
    id: root

    required property QtObject overlay

    readonly property color dimming: Qt.rgba(0, 0, 0, 0.42)
    readonly property color outline: Qt.rgba(0.49, 0.83, 0.99, 1.0)
    readonly property rect sel: overlay.selection

    Image {
        objectName: "still"
        anchors.fill: parent
        source: root.overlay.stillSource
        cache: false
        smooth: false
    }

    // The dimming around the clear selection (the whole view while nothing is selected).
    Rectangle {
        objectName: "dimTop"
        color: root.dimming
        x: 0
        y: 0
        width: root.width
        height: root.overlay.hasSelection ? root.sel.y : root.height
    }
    Rectangle {
        visible: root.overlay.hasSelection
        color: root.dimming
        x: 0
        y: root.sel.y + root.sel.height
        width: root.width
        height: root.height - y
    }
    Rectangle {
        visible: root.overlay.hasSelection
        color: root.dimming
        x: 0
        y: root.sel.y
        width: root.sel.x
        height: root.sel.height
    }
    Rectangle {
        visible: root.overlay.hasSelection
        color: root.dimming
        x: root.sel.x + root.sel.width
        y: root.sel.y
        width: root.width - x
        height: root.sel.height
    }

    Rectangle {
        objectName: "selectionOutline"
        visible: root.overlay.hasSelection
        color: "transparent"
        border.color: root.outline
        border.width: 1.5
        x: root.sel.x - 0.75 - border.width / 2
        y: root.sel.y - 0.75 - border.width / 2
        width: root.sel.width + 1.5 + border.width
        height: root.sel.height + 1.5 + border.width
    }

    Rectangle {
        objectName: "sizeLabel"
        visible: root.overlay.hasSelection
        color: Qt.rgba(0, 0, 0, 0.72)
        x: root.overlay.labelBox.x
        y: root.overlay.labelBox.y
        width: root.overlay.labelBox.width
        height: root.overlay.labelBox.height

        Text {
            x: 6
            anchors.verticalCenter: parent.verticalCenter
            text: root.overlay.labelText
            color: "white"
            font.family: root.overlay.labelFamily
            font.pixelSize: root.overlay.labelPixelSize
        }
    }

    Text {
        objectName: "hint"
        visible: !root.overlay.hasSelection
        anchors.centerIn: parent
        text: root.overlay.hint
        color: Qt.rgba(1, 1, 1, 0.9)
        font.pixelSize: 15
    }
}
