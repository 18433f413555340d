// The "画中画" panel: without a camera file only a notice; else "显示画中画" and, while it is on, the shape
// tiles, the size, corner ("圆角" only for the rounded shape), border and shadow sliders, "镜像", the four
// corner buttons and two footnotes. Everything edits the interface state's picture-in-picture settings,
// which the page passes on to the compositor (PipPanelModel, PipBinding): sliders and switches are undo
// steps, shape tiles and corners are not. A corner button springs the picture to its corner.
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Editor
import Tavix.Look as Look

InspectorPanel {
    id: panel

    PipPanelModel {
        id: choices
        page: panel.view.page
    }

    // The corner move under way: the centre goes from `start` to `end` as `progress` springs to 1.
    QtObject {
        id: move

        property point start
        property point end
        property real progress: 1

        onProgressChanged: choices.moveCenter(Qt.point(start.x + (end.x - start.x) * progress,
                                                       start.y + (end.y - start.y) * progress))
    }
    NumberAnimation {
        id: spring
        objectName: "cornerSpring"
        target: move
        property: "progress"
        from: 0
        to: 1
        duration: Look.Motion.spring.duration
        easing: Look.Motion.spring.easing
    }
    function moveTo(corner) {
        const end = choices.cornerCenter(corner);
        const now = choices.center();
        spring.stop();
        if (now.x === end.x && now.y === end.y)
            return;  // already there: nothing changes, nothing is passed on
        move.start = now;
        move.end = end;
        spring.restart();
    }

    PanelHint {
        objectName: "noCamera"
        visible: !choices.hasCamera
        text: "这份录制没有摄像头素材。录制前在「同时录」里勾上摄像头。"
    }
    ToggleRow {
        objectName: "pipEnabledRow"
        visible: choices.hasCamera
        label: "显示画中画"
        binding: PipBinding { page: panel.view.page; field: "pipEnabled" }
    }
    SectionHeader {
        visible: choices.showsDetails
        title: "形状"
    }
    RowLayout {
        visible: choices.showsDetails
        spacing: 6
        Layout.fillWidth: true

        Repeater {
            model: choices.shapeTiles.length

            OptionTile {
                required property int index
                readonly property var modelData: choices.shapeTiles[index]

                objectName: "shape:" + modelData.label
                text: modelData.label
                selected: modelData.selected
                onClicked: choices.chooseShape(index)
                Layout.preferredWidth: 1
            }
        }
    }
    SliderRow {
        objectName: "pipSizeRow"
        visible: choices.showsDetails
        label: "大小"; from: 0.1; to: 0.45; format: "%.2f"
        binding: UndoableBinding { base: PipBinding { page: panel.view.page; field: "pipSize" } }
    }
    SliderRow {
        objectName: "pipCornerRadiusRow"
        visible: choices.showsCornerRadius
        label: "圆角"; from: 0; to: 0.5; format: "%.2f"
        binding: UndoableBinding { base: PipBinding { page: panel.view.page; field: "pipCornerRadius" } }
    }
    SliderRow {
        objectName: "pipBorderRow"
        visible: choices.showsDetails
        label: "描边"; from: 0; to: 0.05; format: "%.3f"
        binding: UndoableBinding { base: PipBinding { page: panel.view.page; field: "pipBorder" } }
    }
    SliderRow {
        visible: choices.showsDetails
        label: "投影"; from: 0; to: 1; format: "%.2f"
        binding: UndoableBinding { base: PipBinding { page: panel.view.page; field: "pipShadow" } }
    }
    ToggleRow {
        objectName: "pipMirroredRow"
        visible: choices.showsDetails
        label: "镜像"
        binding: PipBinding { page: panel.view.page; field: "pipMirrored" }
    }
    SectionHeader {
        visible: choices.showsDetails
        title: "位置"
    }
    RowLayout {
        visible: choices.showsDetails
        spacing: 6
        Layout.fillWidth: true

        Repeater {
            model: choices.corners

            OptionTile {
                required property string modelData
                required property int index

                objectName: "corner:" + modelData
                text: modelData
                onClicked: panel.moveTo(index)
                Layout.preferredWidth: 1
            }
        }
    }
    Footnote {
        visible: choices.showsDetails
        objectName: "dragNote"
        marksEmphasis: true
        text: "四角只是快捷跳转。**在预览里直接拖那个小窗**就能放到任意位置——需要避开画面里某块内容时，四角往往不够用。"
    }
    Footnote {
        visible: choices.showsDetails
        text: "摄像头默认给的是「别人看你」的方向；录屏的人看自己的画中画时，镜像才符合直觉（和视频会议一致），所以默认开着。"
    }
}
