// The "画框" panel: the "启用" switch, and while the frame is on the background pills, the twelve palettes
// ("配色"), the padding, corner and shadow sliders and a footnote. The switch, pills and palettes write the
// compositor directly (FramePanelModel); the sliders are undo steps with an autosave.
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Editor
import Tavix.Look as Look

InspectorPanel {
    id: panel

    FramePanelModel {
        id: choices
        page: panel.view.page
    }

    RowLayout {
        objectName: "frameEnableRow"
        Layout.fillWidth: true

        RowLabel {
            text: "启用"
        }
        Item {
            Layout.fillWidth: true
        }
        MiniSwitch {
            objectName: "switch"
            checked: choices.enabled
            onToggled: choices.enabled = checked
        }
    }
    RowLayout {
        objectName: "backgroundRow"
        visible: choices.showsDetails
        spacing: 6
        Layout.bottomMargin: 2

        Repeater {
            model: choices.backgroundTiles.length

            PillButton {
                required property int index
                readonly property var modelData: choices.backgroundTiles[index]

                objectName: "background:" + modelData.label
                view: panel.view
                text: modelData.label
                selected: modelData.selected
                onClicked: choices.chooseBackground(index)
            }
        }
    }
    SectionHeader {
        visible: choices.showsDetails
        title: "配色"
    }
    GridLayout {
        objectName: "paletteGrid"
        visible: choices.showsDetails
        columns: choices.columns(width, 58, 6)
        columnSpacing: 6
        rowSpacing: 6
        Layout.fillWidth: true

        Repeater {
            model: choices.palettes.length

            PlainButton {
                id: swatch

                required property int index
                readonly property var modelData: choices.palettes[index]

                objectName: "palette:" + modelData.name
                onClicked: choices.choosePalette(index)
                Layout.fillWidth: true
                Layout.preferredWidth: 1

                contentItem: ColumnLayout {
                    spacing: 3

                    DiagonalGradient {
                        objectName: "gradient"
                        radius: 5
                        from: swatch.modelData.colorA
                        to: swatch.modelData.colorB
                        strokeColor: swatch.modelData.selected ? Look.Palette.accent : Qt.rgba(1, 1, 1, 0.1)
                        strokeWidth: swatch.modelData.selected ? 1.8 : 1
                        Layout.fillWidth: true
                        Layout.preferredHeight: 30
                    }
                    PlainLabel {
                        text: swatch.modelData.name
                        horizontalAlignment: Text.AlignHCenter
                        font: Look.Fonts.font(9.5, Look.Fonts.Medium)
                        color: swatch.modelData.selected ? Look.Palette.text1 : Look.Palette.text4
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }
    SliderRow {
        visible: choices.showsDetails
        label: "边距"; from: 0; to: 0.2; format: "%.3f"
        binding: UndoableBinding { base: RendererBinding { page: panel.view.page; field: "framePadding"; fallback: 0 } }
    }
    SliderRow {
        visible: choices.showsDetails
        label: "圆角"; from: 0; to: 0.05; format: "%.3f"
        binding: UndoableBinding { base: RendererBinding { page: panel.view.page; field: "frameCornerRadius"; fallback: 0 } }
    }
    SliderRow {
        objectName: "frameShadowRow"
        visible: choices.showsDetails
        label: "投影"; from: 0; to: 1; format: "%.3f"
        binding: UndoableBinding { base: RendererBinding { page: panel.view.page; field: "frameShadow"; fallback: 0 } }
    }
    Footnote {
        visible: choices.showsDetails
        text: "把录屏放进画框后立刻像个作品而不是截屏。投影用的是圆角矩形的距离场，没有它画面会像贴在背景上而不是浮起来。"
    }
}
