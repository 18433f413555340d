// The edit page: the header bar, the stage, the transport bar and the timeline one above the other in the
// main column, and the inspector column at its right. The root view builds it with the application's
// controller, interface state and export controller; the page itself builds only its page model, which holds
// what the page decides (EditorPageModel) and the adapters its bars and panels share.
//
// The bars and panels of the other pieces of the page go into the named places below: "transportRow" (the
// transport bar and scrubber), "stageOverlay" (the picture-in-picture handles), "preview" (the GPU preview)
// and "timeline". Each reads the page's fields and colours through `view`. The inspector column
// (editor/inspector/InspectorColumn.qml) holds the category blocks ("inspectorCategories"), whose panels are
// the files editor/inspector/<Name>Panel.qml, and the export panel ("exportPanel").
import QtQuick
import Tavix
import QtQuick.Layouts
import Tavix.Editor
import Tavix.Look as Look

Rectangle {
    id: view

    required property PreviewController controller
    required property EditorUIState ui
    required property ExportController exportController

    // The page's colours, as the root view gives them.
    property color bg: EditorLook.bg
    property color stage: EditorLook.stage
    property color border: EditorLook.border
    property color t1: EditorLook.t1
    property color t2: EditorLook.t2
    property color t3: EditorLook.t3
    property color amber: EditorLook.amber
    property color sky: EditorLook.sky

    readonly property EditorPageModel page: pageModel
    // The picture-in-picture handles' coordinate space: the stage.
    readonly property Item previewSpace: stageArea

    color: bg

    EditorPageModel {
        id: pageModel
        controller: view.controller
        ui: view.ui
    }

    Component.onCompleted: if (visible) pageModel.show()
    Component.onDestruction: pageModel.hide()
    onVisibleChanged: visible ? pageModel.show() : pageModel.hide()

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            objectName: "mainColumn"
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            EditorHeaderBar {
                objectName: "headerBar"
                view: view
                Layout.fillWidth: true
                Layout.preferredHeight: 30
            }
            Divider {
                color: view.border
                Layout.fillWidth: true
            }
            EditorStage {
                id: stageArea
                objectName: "stage"
                view: view
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 460
                Layout.minimumHeight: 300
            }
            Rectangle {
                objectName: "transportBar"
                color: view.bg
                Layout.fillWidth: true
                Layout.preferredHeight: 46

                TransportBar {
                    objectName: "transportRow"
                    view: view
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                }
                Divider {
                    anchors.top: parent.top
                    width: parent.width
                    color: view.border
                }
            }
            Divider {
                color: view.border
                Layout.fillWidth: true
            }
            Item {
                objectName: "timeline"
                Layout.fillWidth: true
                Layout.preferredHeight: 172

                TimelineView {
                    anchors.fill: parent
                    preview: view.controller
                    ui: view.ui
                    page: view.page
                }
            }
        }
        Divider {
            vertical: true
            color: view.border
            Layout.fillHeight: true
        }
        InspectorColumn {
            objectName: "inspector"
            view: view
            Layout.preferredWidth: 288
            Layout.fillHeight: true
        }
    }
}
