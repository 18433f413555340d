// Over the stage's top edge while a recording is open: what could not be opened (another recording, the
// screen movie, the edit record), in the load error's pink, with "知道了", which puts it away until the
// next failure. Without a recording the empty stage shows the failure itself.
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Editor
import Tavix.Look as Look

Rectangle {
    id: banner

    required property Item view  // the EditorView, which holds this part
    // The text wraps within this width.
    property real maxWidth: 560

    visible: view.page.openFailure !== ""
    width: Math.min(row.implicitWidth + 28, maxWidth)
    height: row.implicitHeight + 16
    radius: 8
    color: Look.Palette.card
    border.width: 1
    border.color: Qt.rgba(EditorLook.errorText.r, EditorLook.errorText.g, EditorLook.errorText.b, 0.45)

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 10
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 12

        PlainLabel {
            objectName: "openFailureText"
            text: banner.view.page.openFailure
            font: Look.Fonts.font(11)
            color: EditorLook.errorText
            opacity: 0.8
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.maximumWidth: banner.maxWidth - 28 - dismiss.implicitWidth - row.spacing
        }
        PlainButton {
            id: dismiss
            objectName: "dismissOpenFailure"
            leftPadding: 8
            rightPadding: 8
            topPadding: 3
            bottomPadding: 3
            onClicked: banner.view.page.dismissOpenFailure()
            Layout.alignment: Qt.AlignVCenter

            contentItem: PlainLabel {
                text: "知道了"
                font: Look.Fonts.font(11)
                color: banner.view.t2
            }
            background: Rectangle {
                color: "transparent"
                radius: 6
                border.width: 1
                border.color: banner.view.border
            }
        }
    }
}
