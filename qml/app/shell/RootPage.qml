// The main window's content: the top bar with the page tabs (and, on the edit page, the reload button) over
// the page the root view has chosen. Pages are made when first shown and kept, so each keeps its state.
import QtQuick
import Tavix
import Tavix.Editor
import Tavix.Look as Look

Item {
    id: page

    required property QtObject rootView
    required property QtObject preview
    required property QtObject exportController
    required property QtObject editorUI
    required property QtObject library
    required property QtObject recorder
    required property QtObject permissions
    required property QtObject session
    required property QtObject shortcuts
    required property QtObject scopeSel
    required property QtObject toggles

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
                model: page.rootView.tabs
                RootTab {
                    required property string modelData
                    objectName: "tab_" + modelData
                    text: modelData
                    current: page.rootView.mode === modelData
                    onClicked: page.rootView.selectMode(modelData)
                }
            }
        }

        RootBarButton {
            objectName: "reloadLatestButton"
            anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
            visible: page.rootView.showsReloadLatest
            text: page.rootView.reloadLatestText
            border: page.border
            onClicked: page.rootView.reloadLatest()
        }

        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 1
            color: page.border
        }
    }

    Item {
        anchors { left: parent.left; right: parent.right; top: topBar.bottom; bottom: parent.bottom }

        Row {
            objectName: "recordPageRow"
            anchors.fill: parent
            visible: page.rootView.mode === "录制"

            Item {
                objectName: "recordPageSlot"
                width: 380
                height: parent.height

                RecordPage {
                    objectName: "recordPage"
                    anchors.fill: parent
                    recorder: page.recorder
                    permissions: page.permissions
                    session: page.session
                    shortcuts: page.shortcuts
                    scopeSel: page.scopeSel
                    toggles: page.toggles
                }
            }
            Rectangle {
                width: 1
                height: parent.height
                color: page.border
            }
            RecordHints {
                objectName: "recordHints"
                width: parent.width - 381
                height: parent.height
                title: page.rootView.hintTitle
                body: page.rootView.hintBody
            }
        }

        Loader {
            objectName: "libraryPageLoader"
            anchors.fill: parent
            active: visible || item !== null
            visible: page.rootView.mode === "录制库"
            sourceComponent: LibraryPage {
                objectName: "libraryPage"
                library: page.library
                controller: page.preview
                openEditor: function () { page.rootView.showEditPage() }
            }
        }

        Loader {
            objectName: "editPageLoader"
            anchors.fill: parent
            active: visible || item !== null
            visible: page.rootView.mode === "编辑"
            sourceComponent: EditorView {
                objectName: "editorView"
                controller: page.preview
                ui: page.editorUI
                exportController: page.exportController
                bg: Qt.rgba(0.039, 0.039, 0.039, 1)
                stage: Qt.rgba(0.078, 0.078, 0.078, 1)
                border: page.border
                t1: Qt.rgba(0.961, 0.961, 0.961, 1)
                t2: Qt.rgba(0.639, 0.639, 0.639, 1)
                t3: Qt.rgba(0.451, 0.451, 0.451, 1)
                amber: Qt.rgba(0.988, 0.827, 0.302, 1)
                sky: Qt.rgba(0.49, 0.827, 0.988, 1)
            }
        }
    }
}
