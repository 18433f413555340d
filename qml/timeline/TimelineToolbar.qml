// The timeline's toolbar: "时间轴", the "已手动编辑" badge while the segments carry hand edits, then at the
// right the selected segment's length and level with "停用"/"启用" and "删除" (only while the selection
// names a segment), and the zoom buttons "−", "▭", "+".
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Look as Look

Item {
    id: toolbar

    required property Item view
    readonly property var model: view.model

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 10

        Text {
            objectName: "timelineTitle"
            text: "时间轴"
            font: Look.Fonts.font(11)
            color: toolbar.view.t3
        }
        Text {
            objectName: "manualEditsBadge"
            visible: toolbar.view.preview.hasManualEdits
            text: "已手动编辑"
            font: Look.Fonts.font(10)
            color: toolbar.view.amber
        }
        Item {
            Layout.fillWidth: true
        }
        Text {
            objectName: "selectionInfo"
            visible: toolbar.model.hasSelectedSegment
            text: toolbar.model.selectionInfo
            font: Look.Fonts.mono(10.5)
            color: toolbar.view.t2
        }
        ToolbarTextButton {
            objectName: "toggleSegmentButton"
            visible: toolbar.model.hasSelectedSegment
            text: toolbar.model.toggleTitle
            color: toolbar.view.t2
            onClicked: toolbar.model.toolbarToggle(toolbar.model.selectedSegmentID)
        }
        ToolbarTextButton {
            objectName: "timelineDeleteButton"
            visible: toolbar.model.hasSelectedSegment
            text: "删除"
            color: toolbar.view.rose
            onClicked: toolbar.model.toolbarDelete(toolbar.model.selectedSegmentID)
        }
        Row {
            objectName: "zoomButtons"
            spacing: 3

            ZoomButton {
                objectName: "zoomOutButton"
                view: toolbar.view
                glyph: "−"
                onClicked: toolbar.model.zoomOut()
            }
            ZoomButton {
                objectName: "zoomToFitButton"
                view: toolbar.view
                glyph: "▭"
                onClicked: toolbar.model.zoomToFit()
            }
            ZoomButton {
                objectName: "zoomInButton"
                view: toolbar.view
                glyph: "+"
                onClicked: toolbar.model.zoomIn()
            }
        }
    }
}
