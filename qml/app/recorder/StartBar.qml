// The recording page's bottom bar: the status (a running recording's time and scope, or why the last start
// failed), the one start/stop button, the hint of what is still missing and, in amber under them, the
// session's notices (a recording that ended by itself, a microphone or camera that did not record). Every
// value comes from `bar` (StartBarModel); the button's dimming is the model's opacity, not the disabled look
// of a plain button, because a start or stop in progress disables it without dimming it.
import QtQuick
import Tavix
import Tavix.Look as Look

Item {
    id: startBar

    required property QtObject bar
    signal toggleRecording

    implicitHeight: content.height + 32

    Column {
        id: content
        x: 16
        y: 16
        width: startBar.width - 32
        spacing: 7

        Item {
            objectName: "recordingStatusRow"
            visible: startBar.bar.status === "recording"
            width: parent.width
            height: Math.max(elapsed.implicitHeight, scopeLabel.implicitHeight)

            Rectangle {
                id: dot
                anchors.verticalCenter: parent.verticalCenter
                width: 7
                height: 7
                radius: 3.5
                color: Look.Palette.danger
            }
            PlainLabel {
                id: elapsed
                objectName: "elapsedText"
                anchors { left: dot.right; leftMargin: 8; verticalCenter: parent.verticalCenter }
                text: startBar.bar.elapsedText
                font: Look.Fonts.mono(15, Look.Fonts.Medium)
                color: Look.Palette.text1
            }
            PlainLabel {
                id: scopeLabel
                objectName: "scopeLabel"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                text: startBar.bar.scopeLabel
                font: Look.Fonts.font(10.5)
                color: Look.Palette.text4
            }
        }
        PlainLabel {
            objectName: "failureText"
            visible: startBar.bar.status === "failed"
            width: parent.width
            text: startBar.bar.failureMessage
            font: Look.Fonts.font(10.5)
            color: Look.Palette.danger
            wrapMode: Text.Wrap
        }
        PlainButton {
            objectName: "startStopButton"
            width: parent.width
            topPadding: 9
            bottomPadding: 9
            enabled: startBar.bar.buttonEnabled
            dimsWhenDisabled: false
            opacity: startBar.bar.buttonOpacity * (pressed ? pressedOpacity : 1)
            contentItem: PlainLabel {
                text: startBar.bar.buttonText
                horizontalAlignment: Text.AlignHCenter
                font: Look.Fonts.font(13, Look.Fonts.Semibold)
                color: "white"
            }
            background: Rectangle {
                radius: 9
                color: startBar.bar.buttonFill
            }
            onClicked: startBar.toggleRecording()
        }
        PlainLabel {
            objectName: "readinessHint"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: startBar.bar.hintText !== ""
            text: startBar.bar.hintText
            font: Look.Fonts.font(10.5)
            color: Look.Palette.text4
        }
        Repeater {
            model: startBar.bar.notices

            PlainLabel {
                required property string modelData
                objectName: "startNotice"
                width: content.width
                text: modelData
                font: Look.Fonts.font(10.5)
                color: Look.Palette.warn
                wrapMode: Text.Wrap
            }
        }
    }
}
