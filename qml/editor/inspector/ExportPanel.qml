// The export panel at the foot of the inspector: the format, resolution and frame-rate pickers (always
// enabled: a change during an export applies to the next one), the format note, the output size and the
// estimated file size of the open recording, and the state area that follows the export controller for the
// open recording: the export button ("已取消" under it after a cancel), the progress with its cancel button
// (and whose it is when another recording is being exported), the written file
// with "在文件管理器中显示" and "再导一次" (and, when no file manager could show it, where to find it), or
// the error with "重试". What an action says is brought into view in the inspector's scroll, where it may
// lie below the visible part. ExportPanelModel decides every text and action.
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Editor
import Tavix.Look as Look

ColumnLayout {
    id: panel

    required property ExportController exportController
    required property PreviewController controller
    // The edit page, told while a picker's menu or the save dialog is open so that its keys rest.
    property EditorPageModel page: null
    // The inspector's scroll that holds the panel: what an action says is brought into view there.
    property Flickable inspectorScroll: null
    // The panel's own colours, as the inspector gives them.
    property color border: EditorLook.border
    property color t1: EditorLook.t1
    property color t2: EditorLook.t2
    property color t3: EditorLook.t3
    property color emerald: EditorLook.emerald
    property color rose: EditorLook.rose
    readonly property ExportPanelModel model: exporter

    spacing: 9

    ExportPanelModel {
        id: exporter
        objectName: "exportPanelModel"
        exportController: panel.exportController
        controller: panel.controller
        // Once the blocks' visibility has followed the state.
        onStateAreaShown: Qt.callLater(panel.showStateArea)
    }

    // Scrolls the inspector so that the state area's visible block stands in view.
    function showStateArea() {
        const block = [idleBlock, progressBlock, resultBlock, errorBlock].find(b => b.visible);
        if (!inspectorScroll || !block)
            return;
        // The layouts place what came and went now rather than at the next frame.
        panel.ensurePolished();
        if (panel.parent)
            panel.parent.ensurePolished();
        panel.ensurePolished();
        const top = block.mapToItem(inspectorScroll.contentItem, 0, 0).y;
        inspectorScroll.contentY = exporter.contentYShowing(top, top + block.height, inspectorScroll.height,
                                                            inspectorScroll.contentY, inspectorScroll.contentHeight);
    }

    component SettingRow: RowLayout {
        id: settingRow

        property string label
        property alias options: picker.options
        property alias currentIndex: picker.currentIndex
        property alias picker: picker
        signal chosen(int index)

        Layout.fillWidth: true

        PlainLabel {
            text: settingRow.label
            font: Look.Fonts.font(12)
            color: panel.t2
        }
        Item {
            Layout.fillWidth: true
        }
        PopupPicker {
            id: picker
            objectName: "picker"
            page: panel.page
            onActivated: index => settingRow.chosen(index)
        }
    }

    component OutlinedButton: PlainButton {
        id: outlined

        property string label

        leftPadding: 9
        rightPadding: 9
        topPadding: 3
        bottomPadding: 3
        contentItem: PlainLabel {
            text: outlined.label
            font: Look.Fonts.font(11)
            color: panel.t2
        }
        background: Rectangle {
            color: "transparent"
            radius: 6
            border.width: 1
            border.color: panel.border
        }
    }

    PlainLabel {
        text: "导出"
        font: Look.Fonts.tracked(10, Look.Fonts.Semibold, 1.2)
        color: panel.t3
    }
    SettingRow {
        objectName: "formatRow"
        label: "格式"
        options: exporter.formatOptions
        currentIndex: exporter.formatIndex
        onChosen: index => exporter.formatIndex = index
    }
    PlainLabel {
        objectName: "formatNote"
        text: exporter.formatNote
        font: Look.Fonts.font(10)
        color: panel.t3
    }
    SettingRow {
        objectName: "resolutionRow"
        label: "分辨率"
        options: exporter.resolutionOptions
        currentIndex: exporter.resolutionIndex
        onChosen: index => exporter.resolutionIndex = index
    }
    SettingRow {
        objectName: "fpsRow"
        label: "帧率"
        options: exporter.fpsOptions
        currentIndex: exporter.fpsIndex
        onChosen: index => exporter.fpsIndex = index
    }
    RowLayout {
        objectName: "sizeLine"
        visible: exporter.hasRecording
        Layout.fillWidth: true

        PlainLabel {
            objectName: "outputSize"
            text: exporter.sizeText
            font: Look.Fonts.mono(10.5)
            color: panel.t3
        }
        Item {
            Layout.fillWidth: true
        }
        PlainLabel {
            objectName: "estimate"
            text: exporter.estimateText
            font: Look.Fonts.mono(10.5)
            color: panel.t3
        }
    }

    // Idle or cancelled: the export button.
    ColumnLayout {
        id: idleBlock
        objectName: "idleBlock"
        visible: exporter.state === ExportPanelModel.Idle || exporter.state === ExportPanelModel.Cancelled
        spacing: 9
        Layout.fillWidth: true

        PlainButton {
            objectName: "exportButton"
            enabled: exporter.hasRecording
            dimsWhenDisabled: false  // its own opacity says it
            opacity: exporter.hasRecording ? (pressed ? pressedOpacity : 1) : 0.4
            topPadding: 7
            bottomPadding: 7
            onClicked: {
                // The save dialog runs inside startExport, modal for the page.
                if (panel.page)
                    panel.page.setPopupOpen(exporter, true);
                exporter.startExport();
                if (panel.page)
                    panel.page.setPopupOpen(exporter, false);
            }
            Layout.fillWidth: true

            contentItem: PlainLabel {
                text: "导出…"
                horizontalAlignment: Text.AlignHCenter
                font: Look.Fonts.font(12, Look.Fonts.Medium)
                color: "black"
            }
            background: Rectangle {
                radius: 8
                color: EditorLook.exportButton
            }
        }
        PlainLabel {
            objectName: "cancelledNote"
            visible: exporter.state === ExportPanelModel.Cancelled
            text: "已取消"
            font: Look.Fonts.font(10.5)
            color: panel.t3
        }
    }

    // Exporting: the progress.
    ColumnLayout {
        id: progressBlock
        objectName: "progressBlock"
        visible: exporter.state === ExportPanelModel.Exporting
        spacing: 6
        Layout.fillWidth: true

        RowLayout {
            Layout.fillWidth: true

            PlainLabel {
                objectName: "progressText"
                text: exporter.progressText
                font: Look.Fonts.font(11.5)
                color: panel.t1
            }
            Item {
                Layout.fillWidth: true
            }
            PlainButton {
                objectName: "cancelButton"
                onClicked: exporter.cancelExport()
                contentItem: PlainLabel {
                    text: "取消"
                    font: Look.Fonts.font(11)
                    color: panel.rose
                }
            }
        }
        Item {
            objectName: "progressBar"
            implicitHeight: 4
            Layout.fillWidth: true

            Rectangle {
                anchors.fill: parent
                radius: 2
                color: EditorLook.progressTrack
            }
            Rectangle {
                objectName: "progressFill"
                width: parent.width * exporter.progress
                height: parent.height
                radius: 2
                color: panel.emerald
            }
        }
        PlainLabel {
            objectName: "otherExportNote"
            visible: text !== ""
            text: exporter.otherExportNote
            wrapMode: Text.Wrap
            font: Look.Fonts.font(10.5)
            color: panel.t2
            Layout.fillWidth: true
        }
        PlainLabel {
            text: "参数已锁定为开始导出那一刻，现在改只影响预览"
            wrapMode: Text.Wrap
            font: Look.Fonts.font(10)
            color: panel.t3
            Layout.fillWidth: true
        }
    }

    // Finished: the written file.
    ColumnLayout {
        id: resultBlock
        objectName: "resultBlock"
        visible: exporter.state === ExportPanelModel.Finished
        spacing: 6
        Layout.fillWidth: true

        PlainLabel {
            text: "导出完成"
            font: Look.Fonts.font(12, Look.Fonts.Medium)
            color: panel.emerald
        }
        PlainLabel {
            objectName: "fileName"
            text: exporter.fileName
            font: Look.Fonts.mono(10)
            color: panel.t3
            elide: Text.ElideMiddle
            maximumLineCount: 1
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 8

            OutlinedButton {
                objectName: "revealButton"
                label: "在文件管理器中显示"
                onClicked: exporter.revealResult()
            }
            PlainButton {
                objectName: "exportAgainButton"
                onClicked: exporter.reset()
                contentItem: PlainLabel {
                    text: "再导一次"
                    font: Look.Fonts.font(11)
                    color: panel.t3
                }
            }
        }
        PlainLabel {
            objectName: "revealNotice"
            visible: text !== ""
            text: exporter.revealNotice
            wrapMode: Text.WrapAnywhere
            font: Look.Fonts.font(10.5)
            color: EditorLook.amber
            Layout.fillWidth: true
        }
    }

    // Failed: the error.
    ColumnLayout {
        id: errorBlock
        objectName: "errorBlock"
        visible: exporter.state === ExportPanelModel.Failed
        spacing: 5
        Layout.fillWidth: true

        PlainLabel {
            text: "导出失败"
            font: Look.Fonts.font(12, Look.Fonts.Medium)
            color: panel.rose
        }
        PlainLabel {
            objectName: "errorMessage"
            text: exporter.message
            wrapMode: Text.Wrap
            font: Look.Fonts.font(10.5)
            color: panel.t2
            Layout.fillWidth: true
        }
        OutlinedButton {
            objectName: "retryButton"
            label: "重试"
            onClicked: exporter.reset()
        }
    }
}
