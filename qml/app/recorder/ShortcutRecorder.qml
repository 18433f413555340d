// A shortcut recorder: the caption, a monospaced button with the key combination ("按下组合键…" while it waits
// for one) and at most one warning line (the hint, else the conflict). ShortcutRecorderView decides; the giver
// stores a new combination on `recorded`:
//     ShortcutRecorder { shortcut: settings.zoomIn; onRecorded: (s) => settings.zoomIn = s }
// Capturing ends by itself when the recorder is hidden or goes away.
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.App
import Tavix.Look as Look

Column {
    id: recorder

    property string label
    property var shortcut
    property var conflictsWith
    property color border: Qt.rgba(0.149, 0.149, 0.149, 1)
    property color t1: Qt.rgba(0.961, 0.961, 0.961, 1)
    property color t2: Qt.rgba(0.639, 0.639, 0.639, 1)
    property color t3: Qt.rgba(0.451, 0.451, 0.451, 1)
    property color rose: Qt.rgba(0.99, 0.64, 0.69, 1)

    signal recorded(var shortcut)

    readonly property ShortcutRecorderView logic: ShortcutRecorderView {
        objectName: "logic"
        control: recorder
        shortcut: recorder.shortcut
        conflictsWith: recorder.conflictsWith
        onRecorded: shortcut => recorder.recorded(shortcut)
    }

    spacing: 4

    RowLayout {
        width: parent.width

        PlainLabel {
            objectName: "caption"
            text: recorder.label
            font: Look.Fonts.font(12)
            color: recorder.t2
        }
        Item {
            Layout.fillWidth: true
        }
        PlainButton {
            id: button
            objectName: "recorderButton"
            leftPadding: 10
            rightPadding: 10
            topPadding: 4
            bottomPadding: 4
            implicitWidth: Math.max(76, implicitContentWidth + leftPadding + rightPadding)
            onClicked: recorder.logic.toggleCapture()

            contentItem: PlainLabel {
                objectName: "recorderText"
                text: recorder.logic.buttonText
                horizontalAlignment: Text.AlignHCenter
                font: Look.Fonts.mono(11.5)
                color: recorder.logic.capturing ? recorder.t3
                                                : recorder.logic.isConflicting ? recorder.rose : recorder.t1
            }
            background: Rectangle {
                objectName: "recorderOutline"
                radius: 7
                color: recorder.logic.capturing ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
                border.width: 1
                border.color: recorder.logic.capturing ? Qt.rgba(0.45, 0.45, 0.45, 1)
                            : recorder.logic.isConflicting ? Qt.rgba(recorder.rose.r, recorder.rose.g, recorder.rose.b, 0.6)
                            : recorder.border
            }
        }
    }
    PlainLabel {
        objectName: "recorderWarning"
        visible: text !== ""
        width: parent.width
        text: recorder.logic.warningText
        font: Look.Fonts.font(10)
        color: recorder.rose
        elide: Text.ElideRight
    }
}
