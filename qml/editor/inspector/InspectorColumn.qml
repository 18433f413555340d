// The inspector column at the right of the edit page: on Palette.panel, a scrolling stack of the eight
// category blocks (an accordion: at most one open, EditorUIState.openCategory), a divider and the export
// panel. Selecting a segment opens the "片段" block. Every panel copes without a recording itself.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavix
import Tavix.Editor
import Tavix.Look as Look

Rectangle {
    id: inspector

    required property Item view  // the EditorView

    color: Look.Palette.panel

    InspectorColumnModel {
        id: columnModel
        ui: inspector.view.ui
    }

    Flickable {
        id: scroller
        objectName: "inspectorScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: stack.implicitHeight + 2 * stack.inset
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
            width: 6
            contentItem: Rectangle {
                implicitWidth: 4
                radius: 2
                color: Look.Palette.lineHover
            }
        }

        ColumnLayout {
            id: stack

            readonly property real inset: 11

            x: inset
            y: inset
            width: scroller.width - 2 * inset
            spacing: 5

            ColumnLayout {
                objectName: "inspectorCategories"
                spacing: 5
                Layout.fillWidth: true

                Repeater {
                    model: columnModel.blocks

                    CategoryBlock {
                        view: inspector.view
                        accordion: columnModel
                    }
                }
            }
            Divider {
                color: Look.Palette.line
                Layout.fillWidth: true
                Layout.topMargin: 11
                Layout.bottomMargin: 11
            }
            ExportPanel {
                objectName: "exportPanel"
                exportController: inspector.view.exportController
                controller: inspector.view.controller
                page: inspector.view.page
                inspectorScroll: scroller
                Layout.fillWidth: true
            }
        }
    }
}
