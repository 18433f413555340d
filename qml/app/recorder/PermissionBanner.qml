// The amber card at the top of the recording page while the screen cannot be recorded: what is missing,
// a request for access and a restart for when access was granted outside the application.
import QtQuick
import Tavix
import Tavix.Look as Look

Rectangle {
    id: banner

    signal requestAccess
    signal relaunch

    implicitHeight: content.height + 22
    radius: 10
    color: Qt.alpha(Look.Palette.warn, 0.08)
    border.width: 1
    border.color: Qt.alpha(Look.Palette.warn, 0.35)

    Column {
        id: content
        x: 11
        y: 11
        width: banner.width - 22
        spacing: 7

        PlainLabel {
            width: parent.width
            text: "需要屏幕录制权限"
            font: Look.Fonts.font(12.5, Look.Fonts.Medium)
            color: Look.Palette.text1
            wrapMode: Text.Wrap
        }
        PlainLabel {
            width: parent.width
            text: "在系统设置里勾选 Tavix，然后回来重启 App。"
            font: Look.Fonts.font(10.5)
            color: Look.Palette.text3
            wrapMode: Text.Wrap
        }
        Row {
            spacing: 6

            PlainButton {
                objectName: "requestScreenCaptureButton"
                leftPadding: 10
                rightPadding: 10
                topPadding: 4
                bottomPadding: 4
                contentItem: PlainLabel {
                    text: "去授权"
                    font: Look.Fonts.font(10.5)
                    color: "black"
                }
                background: Rectangle {
                    radius: height / 2
                    color: Look.Palette.accent
                }
                onClicked: banner.requestAccess()
            }
            PlainButton {
                objectName: "relaunchButton"
                leftPadding: 10
                rightPadding: 10
                topPadding: 4
                bottomPadding: 4
                contentItem: PlainLabel {
                    text: "已授权，重启"
                    font: Look.Fonts.font(10.5)
                    color: Look.Palette.text3
                }
                background: Rectangle {
                    radius: height / 2
                    color: "transparent"
                    border.width: 1
                    border.color: Look.Palette.line
                }
                onClicked: banner.relaunch()
            }
        }
    }
}
