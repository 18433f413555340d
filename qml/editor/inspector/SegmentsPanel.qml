// The "片段" panel: while the selection names an existing segment, "选中片段", its card and "全部片段";
// then every zoom segment as a row (state bar, range, "过短", level), or a hint when there are none. A row
// click seeks to the segment's start and nothing else. Rows are made only for what is in view: a long list
// (a recording may hold thousands of segments) scrolls within a height of its own.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavix
import Tavix.Editor
import Tavix.Look as Look

InspectorPanel {
    id: panel

    readonly property var segments: view.page.segments

    SegmentCardModel {
        id: card
        page: panel.view.page
    }

    SectionHeader {
        objectName: "selectedHeader"
        visible: card.present
        title: qsTr("选中片段")
    }
    SegmentCard {
        objectName: "segmentCard"
        visible: card.present
        view: panel.view
        card: card
    }
    SectionHeader {
        objectName: "allHeader"
        visible: card.present
        title: qsTr("全部片段")
    }
    PanelHint {
        objectName: "noSegments"
        visible: !panel.segments || panel.segments.count === 0
        text: qsTr("还没有效果段。在时间轴上打标记，或打开「运镜 → 自动缩放」的算法推断。")
    }
    ListView {
        id: rows

        objectName: "segmentRows"
        visible: count > 0
        model: panel.segments
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        Layout.fillWidth: true
        Layout.preferredHeight: contentHeight
        Layout.maximumHeight: 330  // about 15 rows; more scroll here

        ScrollBar.vertical: ScrollBar {
            id: rowsBar

            objectName: "segmentRowsBar"
            width: 6
            contentItem: Rectangle {
                implicitWidth: 4
                radius: 2
                color: Look.Palette.lineHover
                visible: rowsBar.size < 1  // only a list taller than its room scrolls
            }
        }

        delegate: PlainButton {
            id: row

            required property string segmentId
            required property real start
            required property real end
            required property bool isEnabled
            required property real level
            required property bool isTooShort

            objectName: "segmentRow_" + segmentId
            width: ListView.view.width
            topPadding: 3
            bottomPadding: 3
            onClicked: panel.view.controller.seek(start)

            contentItem: RowLayout {
                spacing: 8

                Rectangle {
                    objectName: "stateBar"
                    radius: 2
                    color: panel.view.sky
                    opacity: row.isEnabled ? 0.75 : 0.25
                    Layout.preferredWidth: 3
                    Layout.preferredHeight: 15
                }
                PlainLabel {
                    objectName: "range"
                    text: InspectorText.number("%.2f", row.start) + "→" + InspectorText.number("%.2f", row.end)
                    font: Look.Fonts.mono(10.5)
                    color: panel.view.t2
                }
                Item {
                    Layout.fillWidth: true
                }
                PlainLabel {
                    objectName: "tooShort"
                    visible: row.isTooShort
                    text: qsTr("过短")
                    font: Look.Fonts.font(9.5)
                    color: panel.view.amber
                }
                PlainLabel {
                    objectName: "level"
                    text: InspectorText.number("%.1f×", row.level)
                    font: Look.Fonts.mono(11)
                    color: panel.view.t1
                }
            }
            background: Item {}  // the whole row takes clicks, its empty middle too
        }
    }
}
