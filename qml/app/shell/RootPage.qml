// The main window's content: the top bar with the page tabs (and, on the edit page, the reload button) over
// the page the root view has chosen. Pages are made when first shown and kept, so each keeps its state.
import QtQuick
import Tavix
import Tavix.Editor
import Tavix.Look as Look

Item {
    id: shell

    required property QtObject rootView
    required property QtObject preview
    required property QtObject exportController
    required property QtObject editorUI
    required property QtObject library

    readonly property color border: Qt.rgba(0.149, 0.149, 0.149, 1)

    Item {
        id: topBar
        objectName: "topBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 40

        Row {
            anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
            spacing: 8
            Repeater {
                model: shell.rootView.tabs
                RootTab {
                    required property string modelData
                    objectName: "tab_" + modelData
                    text: modelData
                    current: shell.rootView.mode === modelData
                    onClicked: shell.rootView.selectMode(modelData)
                }
            }
        }

        RootBarButton {
            objectName: "reloadLatestButton"
            anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
            visible: shell.rootView.showsReloadLatest
            text: shell.rootView.reloadLatestText
            border: shell.border
            onClicked: shell.rootView.reloadLatest()
        }

        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 1
            color: shell.border
        }
    }

    Item {
        anchors { left: parent.left; right: parent.right; top: topBar.bottom; bottom: parent.bottom }

        Row {
            objectName: "recordPageRow"
            anchors.fill: parent
            visible: shell.rootView.mode === "录制"

            Item {
                objectName: "recordPageSlot"
                width: 380
                height: parent.height
            }
            Rectangle {
                width: 1
                height: parent.height
                color: shell.border
            }
            RecordHints {
                objectName: "recordHints"
                width: parent.width - 381
                height: parent.height
                title: shell.rootView.hintTitle
                body: shell.rootView.hintBody
            }
        }

        Loader {
            objectName: "libraryPageLoader"
            anchors.fill: parent
            active: visible || item !== null
            visible: shell.rootView.mode === "录制库"
            sourceComponent: LibraryPage {
                objectName: "libraryPage"
                library: shell.library
                controller: shell.preview
                openEditor: function () { shell.rootView.showEditPage() }
            }
        }

        Loader {
            objectName: "editPageLoader"
            anchors.fill: parent
            active: visible || item !== null
            visible: shell.rootView.mode === "编辑"
            sourceComponent: EditorView {
                objectName: "editorView"
                controller: shell.preview
                ui: shell.editorUI
                exportController: shell.exportController
                bg: Qt.rgba(0.039, 0.039, 0.039, 1)
                stage: Qt.rgba(0.078, 0.078, 0.078, 1)
                border: shell.border
                t1: Qt.rgba(0.961, 0.961, 0.961, 1)
                t2: Qt.rgba(0.639, 0.639, 0.639, 1)
                t3: Qt.rgba(0.451, 0.451, 0.451, 1)
                amber: Qt.rgba(0.988, 0.827, 0.302, 1)
                sky: Qt.rgba(0.49, 0.827, 0.988, 1)
            }
        }
    }
}
