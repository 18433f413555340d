// The main window: the root view's page over the window's dark background, the application's key commands
// (undo and redo of the editor on every page, Ctrl+Q) and nothing else. The application makes it with its
// shared objects and a fresh RootView (TavixApp); closing it drops both.
import QtQuick
import QtQuick.Window
import Tavix

Window {
    id: window

    required property QtObject app
    required property QtObject rootView
    required property QtObject permissions
    required property QtObject session
    required property QtObject preview
    required property QtObject shortcuts
    required property QtObject exportController
    required property QtObject scopeSel
    required property QtObject toggles
    required property QtObject editorUI
    required property QtObject library

    title: "Tavix"
    width: 1060
    height: 720
    minimumWidth: 860
    minimumHeight: 640
    color: Qt.rgba(0.039, 0.039, 0.039, 1)

    onClosing: window.app.mainWindowClosed()

    Shortcut {
        objectName: "undoShortcut"
        sequence: "Ctrl+Z"
        context: Qt.ApplicationShortcut
        enabled: window.preview.canUndo
        onActivated: window.preview.undo()
    }
    Shortcut {
        objectName: "redoShortcut"
        sequence: "Ctrl+Shift+Z"
        context: Qt.ApplicationShortcut
        enabled: window.preview.canRedo
        onActivated: window.preview.redo()
    }
    Shortcut {
        objectName: "quitShortcut"
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        onActivated: window.app.quit()
    }

    RootPage {
        objectName: "rootPage"
        anchors.fill: parent
        rootView: window.rootView
        preview: window.preview
        exportController: window.exportController
        editorUI: window.editorUI
        library: window.library
    }
}
