// The round camera panel: the live, mirrored camera picture in a 148-point circle with a faint ring, on a
// 156-point window; the background drags the window. The model (CameraPreviewModel) supplies the frames.
import QtQuick

Item {
    id: root

    required property QtObject model

    readonly property real pictureSize: 148

    // The picture comes cut to a circle already (CameraPreviewModel).
    Rectangle {
        id: picture

        objectName: "cameraPicture"
        x: 4
        y: 4
        width: root.pictureSize
        height: root.pictureSize
        radius: width / 2
        color: "black"

        Image {
            anchors.fill: parent
            source: root.model.frameSource
            cache: false
            smooth: true
        }
    }

    Rectangle {
        objectName: "cameraRing"
        anchors.fill: picture
        radius: width / 2
        color: "transparent"
        border.color: Qt.rgba(1, 1, 1, 0.3)
        border.width: 2
    }

    PanelDragArea {
        anchors.fill: picture
    }
}
