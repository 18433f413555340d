// The selected segment's card: header with the "手动"/"自动" badge, the range, the too-short warning, the
// sliders of level, push-in and pull-back, the follow switch (with the dead-zone slider and its note while
// following), the motion-blur slider, the focus and the button that puts it where the cursor is at the
// playhead, and a footnote; in a sky-tinted frame. SegmentCardModel holds the fresh copy and writes.
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Editor
import Tavix.Look as Look

Rectangle {
    id: frame

    required property Item view
    required property SegmentCardModel card

    implicitHeight: column.implicitHeight + 22
    radius: 10
    color: Qt.rgba(view.sky.r, view.sky.g, view.sky.b, 0.05)
    border.width: 1
    border.color: Qt.rgba(view.sky.r, view.sky.g, view.sky.b, 0.18)
    Layout.fillWidth: true

    ColumnLayout {
        id: column
        x: 11
        y: 11
        width: frame.width - 22
        spacing: 7

        RowLayout {
            Layout.bottomMargin: 2
            Layout.fillWidth: true

            PlainLabel {
                text: qsTr("选中片段")
                font: Look.Fonts.tracked(10, Look.Fonts.Semibold, 1.2)
                color: frame.view.sky
            }
            Item {
                Layout.fillWidth: true
            }
            Rectangle {
                implicitWidth: badge.implicitWidth + 12
                implicitHeight: badge.implicitHeight + 2
                radius: 4
                color: Qt.rgba(1, 1, 1, 0.06)

                PlainLabel {
                    id: badge
                    objectName: "badge"
                    anchors.centerIn: parent
                    text: frame.card.badge
                    font: Look.Fonts.font(9.5)
                    color: frame.view.t3
                }
            }
        }
        PlainLabel {
            objectName: "rangeLine"
            text: frame.card.rangeText
            font: Look.Fonts.mono(10.5)
            color: frame.view.t3
        }
        PlainLabel {
            objectName: "tooShortLine"
            visible: frame.card.tooShort
            text: frame.card.tooShortText
            font: Look.Fonts.font(10)
            color: frame.view.amber
        }
        SegmentSliderRow {
            objectName: "levelRow"
            view: frame.view
            card: frame.card
            label: qsTr("强度")
            field: "level"
            from: 1.2
            to: 4
            format: "%.2f×"
        }
        SegmentSliderRow {
            objectName: "easeInRow"
            view: frame.view
            card: frame.card
            label: qsTr("推入")
            field: "easeIn"
            from: 0.15
            to: 1.5
            format: "%.2fs"
        }
        SegmentSliderRow {
            objectName: "easeOutRow"
            view: frame.view
            card: frame.card
            label: qsTr("拉回")
            field: "easeOut"
            from: 0.15
            to: 1.5
            format: "%.2fs"
        }
        PlainSwitchRow {
            objectName: "followRow"
            label: qsTr("跟随光标")
            checked: frame.card.followCursor
            onToggled: on => frame.card.setFollowCursor(on)
        }
        ColumnLayout {
            objectName: "deadzoneGroup"
            visible: frame.card.followCursor
            spacing: 7
            Layout.fillWidth: true

            SegmentSliderRow {
                objectName: "deadzoneRow"
                view: frame.view
                card: frame.card
                label: qsTr("静止区")
                field: "deadzone"
                from: 0.3
                to: 0.92
                format: "%.2f"
            }
            PlainLabel {
                text: qsTr("静止区占视口的比例。指针在内圈时镜头完全不动，走到外圈（默认外 1/3）才启动跟踪，跟踪会把指针带回视口中心。")
                wrapMode: Text.Wrap
                font: Look.Fonts.font(10)
                color: frame.view.t3
                Layout.fillWidth: true
            }
        }
        SegmentSliderRow {
            objectName: "segmentBlurRow"
            view: frame.view
            card: frame.card
            label: qsTr("运动模糊")
            field: "motionBlur"
            from: 0
            to: 1
            format: "%.2f"
        }
        RowLayout {
            Layout.fillWidth: true

            RowLabel {
                text: qsTr("焦点")
            }
            Item {
                Layout.fillWidth: true
            }
            PlainLabel {
                objectName: "focusValue"
                text: frame.card.focusText
                font: Look.Fonts.mono(10)
                color: frame.view.t1
            }
        }
        PlainButton {
            objectName: "focusButton"
            leftPadding: 9
            rightPadding: 9
            topPadding: 3
            bottomPadding: 3
            onClicked: frame.card.focusAtPlayhead()

            contentItem: PlainLabel {
                text: qsTr("设为当前时刻的光标位置")
                font: Look.Fonts.font(10.5)
                color: frame.view.t2
            }
            background: Rectangle {
                radius: 6
                color: "transparent"
                border.width: 1
                border.color: frame.view.border
            }
        }
        Footnote {
            text: qsTr("放大后焦点会出现在画面正中；焦点贴近边缘时受边界限制，视口停在边界以免露出空白。")
        }
    }
}
