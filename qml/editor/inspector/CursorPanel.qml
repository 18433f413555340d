// The "鼠标" panel: the cursor's style tiles (the selection moves between them with Motion.hover), switch and
// sliders, then the click ripples' style pills, sliders, colour swatches and switches. Sliders and switches
// edit through the inspector's bindings (undo steps with an autosave); tiles, pills and swatches write the
// compositor directly (CursorPanelModel).
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Editor
import Tavix.Look as Look

InspectorPanel {
    id: panel

    CursorPanelModel {
        id: choices
        page: panel.view.page
    }

    SectionHeader {
        title: "光标"
    }
    GridLayout {
        id: cursorGrid
        objectName: "cursorGrid"
        columns: choices.columns(width, 76, 5)
        columnSpacing: 5
        rowSpacing: 5
        Layout.fillWidth: true
        Layout.bottomMargin: 2

        Repeater {
            model: choices.cursorTiles.length  // steady delegates: the list is new on every change

            OptionTile {
                required property int index
                readonly property var modelData: choices.cursorTiles[index]

                objectName: "cursorStyle:" + modelData.label
                text: modelData.label
                help: modelData.help
                selected: modelData.selected
                animatesSelection: true
                onClicked: choices.chooseCursorStyle(index)
                Layout.preferredWidth: 1
            }
        }
    }
    ToggleRow {
        objectName: "cursorVisibleRow"
        label: "显示光标"
        binding: RendererBinding { page: panel.view.page; field: "cursorVisible"; fallback: false }
    }
    SliderRow {
        objectName: "cursorScaleRow"
        label: "放大"; from: 1; to: 3; format: "%.2f×"
        binding: UndoableBinding { base: RendererBinding { page: panel.view.page; field: "cursorScale"; fallback: 0 } }
    }
    SliderRow {
        label: "平滑"; from: 0; to: 1; format: "%.2f"
        binding: UndoableBinding { base: RendererBinding { page: panel.view.page; field: "cursorSmoothing"; fallback: 0 } }
    }
    SliderRow {
        label: "平滑窗口"; from: 0.04; to: 0.3; format: "%.2fs"
        binding: UndoableBinding { base: RendererBinding { page: panel.view.page; field: "cursorSmoothingWindow"; fallback: 0 } }
    }
    SliderRow {
        label: "按压缩小"; from: 0; to: 0.3; format: "%.2f"
        binding: UndoableBinding { base: RendererBinding { page: panel.view.page; field: "cursorClickShrink"; fallback: 0 } }
    }
    Footnote {
        text: "捕获时 showsCursor=false，光标是这里按元数据重画的。把平滑拉到 0 能看到原始手抖——那正是不做平滑时缩放会晕的原因。"
    }
    SectionHeader {
        title: "点击涟漪"
    }
    RowLayout {
        spacing: 6
        Layout.bottomMargin: 4

        Repeater {
            model: choices.rippleTiles.length  // steady delegates: the list is new on every change

            PillButton {
                required property int index
                readonly property var modelData: choices.rippleTiles[index]

                objectName: "rippleStyle:" + modelData.label
                view: panel.view
                text: modelData.label
                selected: modelData.selected
                onClicked: choices.chooseRippleStyle(index)
            }
        }
    }
    SliderRow {
        objectName: "rippleSizeRow"
        label: "大小"; from: 0.01; to: 0.045; format: "%.3f"
        binding: UndoableBinding { base: RendererBinding { page: panel.view.page; field: "rippleSize"; fallback: 0 } }
    }
    SliderRow {
        objectName: "rippleDurationRow"
        label: "时长"; from: 0.15; to: 0.6; format: "%.2fs"
        binding: UndoableBinding { base: RendererBinding { page: panel.view.page; field: "rippleDuration"; fallback: 0 } }
    }
    SliderRow {
        label: "不透明度"; from: 0.3; to: 1; format: "%.2f"
        binding: UndoableBinding { base: RendererBinding { page: panel.view.page; field: "rippleOpacity"; fallback: 0 } }
    }
    RowLayout {
        spacing: 7
        Layout.fillWidth: true

        RowLabel {
            text: "颜色"
        }
        Item {
            Layout.fillWidth: true
        }
        Repeater {
            model: choices.swatches.length  // steady delegates: the list is new on every change

            PlainButton {
                required property int index
                readonly property var modelData: choices.swatches[index]

                objectName: "swatch:" + modelData.name
                help: modelData.name
                implicitWidth: 20
                implicitHeight: 20
                onClicked: choices.chooseRippleColor(index)

                background: Rectangle {
                    radius: 6
                    color: modelData.color
                    border.width: modelData.selected ? 2 : 0
                    border.color: "white"
                }
            }
        }
    }
    ToggleRow {
        label: "白色描边"
        binding: RendererBinding { page: panel.view.page; field: "rippleStroke"; fallback: false }
    }
    ToggleRow {
        objectName: "rippleEnabledRow"
        label: "显示涟漪"
        binding: RendererBinding { page: panel.view.page; field: "rippleEnabled"; fallback: false }
    }
    Footnote {
        text: "大小是归一化值（占画面高度），不是像素——1080p 与 4K 观感一致。时长下限 0.15s：30fps 下更短只有 3 帧，看不见。"
    }
}
