// The "视角" panel: the "启用" switch and, while the 3D lens is on, the five camera presets as live
// miniatures, the field of view, the yaw, pitch and roll with a caption each, the tilt message and two
// footnotes. The switch and the presets write the compositor directly and rebuild the camera path
// (LensPanelModel); the degree rows are undo steps that rebuild the path when the drag ends.
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Editor
import Tavix.Look as Look

InspectorPanel {
    id: panel

    LensPanelModel {
        id: choices
        page: panel.view.page
    }

    // A degree row with its caption under it (9.5 pt in the page's t3, 66 pt in from the leading edge).
    component DegreeGroup: ColumnLayout {
        id: group

        required property Item view  // the EditorView
        property alias label: row.label
        property alias field: row.field
        property alias from: row.from
        property alias to: row.to
        property string caption

        spacing: 2
        Layout.fillWidth: true

        DegreeRow {
            id: row
            view: group.view
        }
        PlainLabel {
            text: group.caption
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Look.Fonts.font(9.5)
            color: group.view.t3
            leftPadding: 66
            Layout.fillWidth: true
        }
    }

    RowLayout {
        objectName: "lensEnableRow"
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
    SectionHeader {
        visible: choices.showsDetails
        title: "机位预设"
    }
    GridLayout {
        objectName: "presetGrid"
        visible: choices.showsDetails
        columns: choices.columns(width, 78, 7)
        columnSpacing: 7
        rowSpacing: 9
        Layout.fillWidth: true
        Layout.bottomMargin: 2

        Repeater {
            model: choices.presets.length

            CameraPresetTile {
                required property int index
                readonly property var preset: choices.presets[index]

                objectName: "preset:" + preset.name
                name: preset.name
                tint: preset.tint
                fov: preset.fov
                yaw: preset.yaw
                pitch: preset.pitch
                roll: preset.roll
                selected: preset.selected
                onClicked: choices.applyPreset(index)
            }
        }
    }
    SectionHeader {
        visible: choices.showsDetails
        title: "镜头"
    }
    DegreeGroup {
        view: panel.view
        visible: choices.showsDetails
        objectName: "fovGroup"
        label: "视角"; field: "lensFov"; from: 12; to: 70
        caption: "小 = 长焦，画面平；大 = 广角，线条收敛强。只管透视，不管大小。"
    }
    SectionHeader {
        visible: choices.showsDetails
        title: "机位"
    }
    PlainLabel {
        visible: choices.showsDetails
        text: "方向由标记点决定，下面只调幅度。标记点在画面左半 → 相机从左边拍（左近右远），右半 → 从右边拍；靠近中线时平滑过渡到正面机位，不会差一点就整个甩过去。"
        wrapMode: Text.Wrap
        font: Look.Fonts.font(10.5)
        color: Look.Palette.text4
        bottomPadding: 2
        Layout.fillWidth: true
    }
    DegreeGroup {
        view: panel.view
        visible: choices.showsDetails
        objectName: "yawGroup"
        label: "左右偏角"; field: "lensYaw"; from: 0; to: 45
        caption: "0 = 始终正面"
    }
    DegreeGroup {
        view: panel.view
        visible: choices.showsDetails
        objectName: "pitchGroup"
        label: "上下偏角"; field: "lensPitch"; from: 0; to: 35
        caption: "标记点在下半 → 相机偏下，下近上远"
    }
    DegreeGroup {
        view: panel.view
        visible: choices.showsDetails
        objectName: "rollGroup"
        label: "滚转"; field: "lensRoll"; from: -15; to: 15
        caption: "纯风格化倾斜，与标记点无关，所以有正负"
    }
    Footnote {
        objectName: "tiltMessage"
        visible: choices.showsDetails && choices.tiltMessage !== ""
        text: choices.tiltMessage
    }
    Footnote {
        visible: choices.showsDetails
        text: "整块屏幕是 3D 空间里的一个平面，相机斜着对它拍。机位会自动解算到刚好盖满画幅，成片没有黑边。还原标记回到正面机位——那时透视退化为纯缩放，画面精确等于原始整屏。"
    }
    Footnote {
        visible: choices.showsDetails
        objectName: "followNote"
        marksEmphasis: true
        text: "3D 模式下镜头**只上下跟光标**。横向跟会连带改变哪边近哪边远，透视方向跟着晃；而且机位侧别本来就由标记点定死了，横向再跟一次是自相矛盾。"
    }
}
