// The preview under test: a PreviewView filling the window, whose own background (the view's colour) is
// a colour the compositor never draws, so any pixel the preview leaves see-through shows it.
import QtQuick
import Tavix.Editor

Item {
    id: stage

    property PreviewController controller: null

    PreviewView {
        objectName: "preview"
        anchors.fill: parent
        controller: stage.controller
    }
}
