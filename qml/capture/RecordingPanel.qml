// The floating recording panel: a pulsing red dot, the elapsed time, the two mark chips (with manual marks
// on), an amber notice when a side stream ended, and the stop button, on a dark rounded plate that drags the
// window. The model (RecordingPanelModel) decides every text and state.
import QtQuick
import QtQuick.Layouts

Item {
    id: root

    required property QtObject model

    readonly property color red: Qt.rgba(0.9, 0.35, 0.35, 1)
    readonly property color textColour: Qt.rgba(0.96, 0.96, 0.96, 1)
    readonly property color amber: Qt.rgba(0.988, 0.827, 0.302, 1)  // the shared look's colour of notices

    Rectangle {
        id: plate

        objectName: "plate"
        anchors.fill: parent
        radius: 13
        color: Qt.rgba(0.1, 0.1, 0.1, 0.96)
        border.color: Qt.rgba(1, 1, 1, 0.1)
        border.width: 1

        // The background moves the window: through the window manager, or by hand without one.
        PanelDragArea {
            objectName: "dragArea"
            anchors.fill: parent
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 10

            Rectangle {
                id: dot

                objectName: "pulseDot"
                implicitWidth: 8
                implicitHeight: 8
                radius: 4
                color: root.red

                SequentialAnimation on opacity {
                    running: true
                    loops: Animation.Infinite
                    NumberAnimation {
                        to: 0.35
                        duration: 850
                        easing.type: Easing.InOutQuad
                    }
                    NumberAnimation {
                        to: 1.0
                        duration: 850
                        easing.type: Easing.InOutQuad
                    }
                }
            }

            Text {
                objectName: "timeText"
                text: root.model.timeText
                color: root.textColour
                font.family: "Noto Sans Mono CJK SC"
                font.pixelSize: 14
            }

            Rectangle {
                visible: root.model.showsChips
                implicitWidth: 1
                implicitHeight: 18
                color: Qt.rgba(1, 1, 1, 0.12)
            }
            MarkChip {
                objectName: "zoomInChip"
                visible: root.model.showsChips
                shortcutText: root.model.zoomInText
                label: "放大"
                active: root.model.zoomInActive
                lit: root.model.zoomInLit
            }
            MarkChip {
                objectName: "zoomOutChip"
                visible: root.model.showsChips
                shortcutText: root.model.zoomOutText
                label: "还原"
                active: root.model.zoomOutActive
                lit: root.model.zoomOutLit
            }

            Text {
                objectName: "noticeText"
                visible: text !== ""
                Layout.fillWidth: true
                text: root.model.noticeText
                color: root.amber
                font.pixelSize: 11
                elide: Text.ElideRight
            }
            Item {
                visible: root.model.noticeText === ""
                Layout.fillWidth: true
                Layout.minimumWidth: 2
            }

            Rectangle {
                objectName: "stopButton"
                implicitWidth: stopRow.implicitWidth + 20
                implicitHeight: stopRow.implicitHeight + 10
                radius: height / 2
                color: root.red

                Row {
                    id: stopRow

                    anchors.centerIn: parent
                    spacing: 5

                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 8
                        height: 8
                        radius: 1.5
                        color: "white"
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "停止"
                        color: "white"
                        font.pixelSize: 12  // 11.5 points; pixel sizes are whole
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.model.stop()
                }
            }
        }
    }
}
