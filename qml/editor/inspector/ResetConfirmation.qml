// The alert before "重置为自动" discards hand edits: a modal dialog over the window, open while the page's
// `confirmingReset` is set, with the title, the message and two buttons: "取消" (also Escape) and the
// destructive "重置". Either reports its choice (`cancelled`, `confirmed`); the caller clears the flag. The
// page's keys rest while it is open.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Tavix
import Tavix.Editor
import Tavix.Look as Look

Dialog {
    id: alert

    required property EditorPageModel page
    property string message
    signal cancelled
    signal confirmed

    // The destructive button's red.
    readonly property color destructive: "#ff453a"

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: 320
    modal: true
    padding: 18
    closePolicy: Popup.CloseOnEscape
    visible: page && page.confirmingReset

    onOpened: page.setPopupOpen(alert, true)
    onClosed: {
        page.setPopupOpen(alert, false);
        if (page.confirmingReset)
            alert.cancelled();  // Escape
    }

    background: Rectangle {
        radius: 12
        color: Look.Palette.chip
        border.color: Look.Palette.lineHover
    }
    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.35)
    }

    contentItem: ColumnLayout {
        spacing: 10

        PlainLabel {
            objectName: "alertTitle"
            text: qsTr("丢弃手工编辑？")
            font: Look.Fonts.font(13, Look.Fonts.Semibold)
            color: Look.Palette.text1
            Layout.fillWidth: true
        }
        PlainLabel {
            objectName: "alertMessage"
            text: alert.message
            wrapMode: Text.Wrap
            font: Look.Fonts.font(11.5)
            color: Look.Palette.text2
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 8
            Layout.topMargin: 6

            Item {
                Layout.fillWidth: true
            }
            AlertButton {
                objectName: "alertCancel"
                text: qsTr("取消")
                textColor: Look.Palette.text1
                onClicked: alert.cancelled()
            }
            AlertButton {
                objectName: "alertReset"
                text: qsTr("重置")
                textColor: alert.destructive
                onClicked: alert.confirmed()
            }
        }
    }

    component AlertButton: PlainButton {
        id: button

        property color textColor

        leftPadding: 14
        rightPadding: 14
        topPadding: 5
        bottomPadding: 5

        contentItem: PlainLabel {
            text: button.text
            font: Look.Fonts.font(12, Look.Fonts.Medium)
            color: button.textColor
        }
        background: Rectangle {
            radius: 6
            color: button.hovered ? Look.Palette.hoverFill : "transparent"
            border.width: 1
            border.color: Look.Palette.line
        }
    }
}
