// The "运镜" panel: the transition curve (a grid of ease tiles), the follow speed and the motion blur, the
// automatic zoom inference (switch, sensitivity chips, statistics, density warning), the manual fixed zoom
// and the reset to the inferred segments with its confirmation. MotionPanelModel decides; the compositor's
// values go through RendererBinding, the follow speed through FollowSpeedBinding, both undoable.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavix
import Tavix.Editor
import Tavix.Look as Look

InspectorPanel {
    id: panel

    // The curve grid's smallest column and its gaps.
    readonly property real tileMinimumWidth: 72
    readonly property real tileColumnGap: 6
    readonly property real tileRowGap: 8

    MotionPanelModel {
        id: motion
        page: panel.view.page
    }
    RendererBinding {
        id: blurEnabled
        page: panel.view.page
        field: "motionBlurEnabled"
    }
    RendererBinding {
        id: manualZoom
        page: panel.view.page
        field: "manualZoom"
    }

    SectionHeader {
        title: qsTr("过渡曲线")
    }
    PanelHint {
        text: qsTr("同样是 0.45s 的推镜，起步快、起步慢、收尾拖多久，观感完全不同。方块按该曲线运动，直接感受。")
    }
    Grid {
        id: tiles
        objectName: "easeTiles"

        readonly property int count: EaseCurves.eases.length
        readonly property real tileWidth: (width - (columns - 1) * columnSpacing) / columns

        columns: Math.max(1, Math.floor((width + panel.tileColumnGap) / (panel.tileMinimumWidth + panel.tileColumnGap)))
        columnSpacing: panel.tileColumnGap
        rowSpacing: panel.tileRowGap
        bottomPadding: 2
        Layout.fillWidth: true

        Repeater {
            model: EaseCurves.eases

            EaseTile {
                required property var modelData

                objectName: "ease_" + modelData.raw
                width: tiles.tileWidth
                ease: modelData.raw
                blurb: modelData.blurb
                selected: motion.selectedEase === modelData.raw
                onClicked: motion.chooseEase(modelData.raw)
            }
        }
    }

    SectionHeader {
        title: qsTr("跟随与模糊")
    }
    SliderRow {
        objectName: "followSpeedRow"
        label: qsTr("跟随速度")
        from: 0.05
        to: 2
        format: "%.2f"
        binding: UndoableBinding {
            base: FollowSpeedBinding {
                controller: panel.view.controller
            }
        }
    }
    PanelHint {
        text: qsTr("单位：画面宽度/秒。0.2 很稳（镜头几乎不追）· 0.45 自然 · 1.2 紧跟光标（偏晕）。它同时是位移速度上限——没有上限，光标大幅跳动时镜头会甩。")
        color: panel.view.t3
    }
    PlainSwitchRow {
        objectName: "blurSwitchRow"
        label: qsTr("运动模糊")
        checked: blurEnabled.value
        onToggled: on => blurEnabled.set(on)
    }
    SliderRow {
        objectName: "blurStrengthRow"
        visible: blurEnabled.value
        label: qsTr("强度")
        from: 0
        to: 2
        format: "%.2f"
        binding: UndoableBinding {
            base: RendererBinding {
                page: panel.view.page
                field: "motionBlurStrength"
            }
        }
    }
    PanelHint {
        objectName: "blurHint"
        visible: blurEnabled.value
        text: qsTr("逐像素按相机速度生成，推近时画面边缘比中心糊得多——真实镜头就是这样。只在播放时生效，静帧不糊。")
    }

    SectionHeader {
        title: qsTr("自动缩放")
    }
    PlainSwitchRow {
        objectName: "autoDetectionRow"
        label: qsTr("算法推断")
        checked: motion.useAutoDetection
        onToggled: on => motion.setUseAutoDetection(on)
    }
    Row {
        objectName: "sensitivityChips"
        visible: motion.useAutoDetection
        spacing: 6
        bottomPadding: 4

        Repeater {
            model: motion.sensitivities

            PlainButton {
                required property var modelData

                objectName: "sensitivity_" + modelData.raw
                leftPadding: 11
                rightPadding: 11
                topPadding: 4
                bottomPadding: 4
                onClicked: motion.chooseSensitivity(modelData.raw)

                contentItem: PlainLabel {
                    text: modelData.raw
                    font: Look.Fonts.font(11, modelData.selected ? Look.Fonts.Medium : Look.Fonts.Regular)
                    color: modelData.selected ? "black" : panel.view.t2
                }
                background: Rectangle {
                    radius: height / 2
                    color: modelData.selected ? Qt.rgba(0.96, 0.96, 0.96, 1) : "transparent"
                    border.width: modelData.selected ? 0 : 1
                    border.color: panel.view.border
                }
            }
        }
    }
    StatRow {
        objectName: "segmentCount"
        label: qsTr("效果段")
        value: motion.segmentCountText
    }
    StatRow {
        objectName: "manualCount"
        visible: motion.showsManualCount
        label: qsTr("其中手动")
        value: motion.manualCountText
    }
    StatRow {
        objectName: "coverage"
        visible: motion.showsCoverage
        label: qsTr("覆盖率")
        value: motion.coverageText
    }
    Rectangle {
        objectName: "densityWarning"
        visible: motion.densityWarning !== ""
        implicitHeight: warningText.implicitHeight + 18
        radius: 8
        color: Qt.rgba(panel.view.amber.r, panel.view.amber.g, panel.view.amber.b, 0.07)
        Layout.fillWidth: true

        PlainLabel {
            id: warningText
            x: 9
            y: 9
            width: parent.width - 18
            text: motion.densityWarning
            wrapMode: Text.Wrap
            font: Look.Fonts.font(10.5)
            color: panel.view.amber
        }
    }
    PlainSwitchRow {
        objectName: "manualZoomRow"
        label: qsTr("手动覆盖")
        checked: manualZoom.value
        onToggled: on => manualZoom.set(on)
    }
    SliderRow {
        objectName: "zoomLevelRow"
        visible: panel.view.page.renderer && panel.view.page.renderer.hasRenderer && manualZoom.value
        label: qsTr("强度")
        from: 1
        to: 4
        format: "%.2f×"
        binding: UndoableBinding {
            base: RendererBinding {
                page: panel.view.page
                field: "zoomLevel"
            }
        }
    }
    PlainButton {
        objectName: "resetButton"
        leftPadding: 10
        rightPadding: 10
        topPadding: 4
        bottomPadding: 4
        onClicked: motion.requestReset()

        contentItem: PlainLabel {
            text: qsTr("重置为自动")
            font: Look.Fonts.font(11)
            color: panel.view.t2
        }
        background: Rectangle {
            radius: 6
            color: "transparent"
            border.width: 1
            border.color: panel.view.border
        }
    }
    Footnote {
        text: qsTr("相机是连续的，不是开关：相邻两段间隔 <1.5s 时不拉回全景，直接从上一段取景平移过去。但两段焦点相距超过画面 60% 时强制归位——横跨大半屏的平移比拉回全景更晕。")
    }

    ResetConfirmation {
        objectName: "resetConfirmation"
        page: panel.view.page
        message: motion.resetMessage
        onCancelled: motion.cancelReset()
        onConfirmed: motion.confirmReset()
    }
}
