// The question before a package goes to the trash: "移到回收站？", the recording's date and size with
// "。可以从回收站恢复。", and the buttons "移到回收站" (destructive) and "取消". It shows exactly while the
// page has a package waiting (LibraryView.confirmingDelete); closing it any way but by confirming (the
// button "取消", Escape, a click outside) clears the waiting package.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Tavix.App
import Tavix.Look as Look

Popup {
    id: confirmation

    required property LibraryView view

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: 320
    modal: true
    focus: true  // for Escape
    padding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.45)
    }
    background: Rectangle {
        radius: 12
        color: Look.Palette.card
        border.width: 1
        border.color: LibraryPalette.border
    }

    Connections {
        target: confirmation.view
        function onConfirmingDeleteChanged() {
            if (confirmation.view.confirmingDelete !== "")
                confirmation.open();
            else
                confirmation.close();
        }
    }
    onClosed: view.dismissTrash()

    contentItem: ColumnLayout {
        spacing: 8

        Text {
            text: "移到回收站？"
            color: LibraryPalette.t1
            font: Look.Fonts.font(14, Look.Fonts.Semibold)
        }
        Text {
            objectName: "trashMessage"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: confirmation.view.trashMessage
            textFormat: Text.PlainText
            color: LibraryPalette.t2
            font: Look.Fonts.font(12)
        }
        RowLayout {
            Layout.topMargin: 10
            Layout.fillWidth: true
            spacing: 8

            Item {
                Layout.fillWidth: true
            }
            LibraryDialogButton {
                objectName: "cancelTrashButton"
                text: "取消"
                onClicked: confirmation.close()
            }
            LibraryDialogButton {
                objectName: "confirmTrashButton"
                text: "移到回收站"
                destructive: true
                onClicked: confirmation.view.trashConfirmed(confirmation.view.confirmingDelete)
            }
        }
    }
}
