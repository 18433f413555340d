// The stage: the page's stage colour behind everything; with no recording open the empty-stage card, else
// the preview filling the stage and, above it, the picture-in-picture handles while the recording has a
// camera picture and the picture-in-picture is on, and at its top what could not be opened, when something
// could not. Its coordinates are the "preview" space the handles use.
import QtQuick
import Tavix
import Tavix.Editor

Rectangle {
    id: stage

    required property Item view  // the EditorView, which holds this part

    color: view.stage
    clip: true

    EmptyStageCard {
        objectName: "emptyStage"
        view: stage.view
        anchors.centerIn: parent
        maxWidth: stage.width - 40
        visible: !stage.view.controller.hasProject
    }
    PreviewView {
        // The compositor live on the GPU; its frame clock runs only while it shows.
        objectName: "preview"
        anchors.fill: parent
        controller: stage.view.controller
        visible: stage.view.controller.hasProject
    }
    OpenFailureBanner {
        objectName: "openFailure"
        view: stage.view
        anchors.top: parent.top
        anchors.topMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        maxWidth: Math.min(560, stage.width - 40)
        z: 1  // above the picture-in-picture handles
    }
    Loader {
        // The picture-in-picture outline and handles, made only while they show.
        objectName: "stageOverlay"
        anchors.fill: parent
        active: stage.view.page.showsPiPOverlay
        sourceComponent: PiPOverlay {
            view: stage.view
        }
    }
}
