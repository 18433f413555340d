// The transport bar's row, left to right: the playback group (previous frame, play/pause, next frame), a new
// zoom segment at the playhead, delete the selected segment, the current time, the scrubber and the duration.
// The buttons' keys are the page's keyboard commands; each acts exactly when its button is enabled, and only
// while the page is shown with none of its popups open. Shift with an arrow steps one second.
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Editor
import Tavix.Look as Look

RowLayout {
    id: bar

    required property Item view  // the EditorView, which holds this part
    readonly property TransportModel transport: transportModel
    readonly property bool keysActive: view.page.keysActive

    spacing: 14

    TransportModel {
        id: transportModel
        controller: bar.view.controller
        ui: bar.view.ui
    }

    Row {
        objectName: "playbackGroup"
        spacing: 4
        enabled: transportModel.hasRecording
        Layout.alignment: Qt.AlignVCenter

        KeycapButton {
            id: previousFrame
            objectName: "previousFrameButton"
            view: bar.view
            label: "◀|"
            sidePadding: transportModel.keycapPadding(label)
            help: "上一帧 ←（按住 Shift 跳 1 秒）"
            onActivated: shift => transportModel.stepFrame(-1, shift)
        }
        KeycapButton {
            id: playPause
            objectName: "playPauseButton"
            view: bar.view
            label: transportModel.playLabel
            sidePadding: transportModel.keycapPadding(label)
            help: transportModel.playHelp
            onActivated: transportModel.togglePlayback()
        }
        KeycapButton {
            id: nextFrame
            objectName: "nextFrameButton"
            view: bar.view
            label: "|▶"
            sidePadding: transportModel.keycapPadding(label)
            help: "下一帧 →（按住 Shift 跳 1 秒）"
            onActivated: shift => transportModel.stepFrame(1, shift)
        }
    }
    KeycapButton {
        id: newSegment
        objectName: "newSegmentButton"
        view: bar.view
        label: "＋段"
        sidePadding: transportModel.keycapPadding(label)
        help: "在播放头处新建效果段 M"
        enabled: transportModel.hasRecording
        Layout.alignment: Qt.AlignVCenter
        onActivated: transportModel.addSegmentAtPlayhead()
    }
    KeycapButton {
        id: deleteSegment
        objectName: "deleteSegmentButton"
        view: bar.view
        label: "🗑"
        iconName: "trash"
        sidePadding: transportModel.keycapPadding(label)
        help: "删除选中的效果段 ⌫"
        enabled: transportModel.canDeleteSegment
        disabledLook: 0.35
        Layout.alignment: Qt.AlignVCenter
        onActivated: transportModel.deleteSelectedSegment()
    }
    Text {
        objectName: "currentTime"
        text: transportModel.currentTimeText
        font: Look.Fonts.mono(11.5)
        color: bar.view.t1
        horizontalAlignment: Text.AlignLeft
        Layout.preferredWidth: 62
        Layout.alignment: Qt.AlignVCenter
    }
    Scrubber {
        objectName: "scrubber"
        view: bar.view
        transport: transportModel
        enabled: transportModel.hasRecording
        Layout.fillWidth: true
        Layout.preferredHeight: 22
        Layout.alignment: Qt.AlignVCenter
    }
    Text {
        objectName: "duration"
        text: transportModel.durationText
        font: Look.Fonts.mono(11.5)
        color: bar.view.t3
        horizontalAlignment: Text.AlignRight
        Layout.preferredWidth: 56
        Layout.alignment: Qt.AlignVCenter
    }

    // The keyboard commands: the keys of the buttons above, without modifiers (Shift with the arrows).
    Shortcut {
        sequences: ["Left"]
        enabled: bar.keysActive && previousFrame.enabled
        onActivated: transportModel.stepFrame(-1, false)
    }
    Shortcut {
        sequences: ["Shift+Left"]
        enabled: bar.keysActive && previousFrame.enabled
        onActivated: transportModel.stepFrame(-1, true)
    }
    Shortcut {
        sequences: ["Right"]
        enabled: bar.keysActive && nextFrame.enabled
        onActivated: transportModel.stepFrame(1, false)
    }
    Shortcut {
        sequences: ["Shift+Right"]
        enabled: bar.keysActive && nextFrame.enabled
        onActivated: transportModel.stepFrame(1, true)
    }
    Shortcut {
        sequences: ["Space"]
        autoRepeat: false  // a held key would play and pause in turn
        enabled: bar.keysActive && playPause.enabled
        onActivated: transportModel.togglePlayback()
    }
    Shortcut {
        sequences: ["M"]
        autoRepeat: false
        enabled: bar.keysActive && newSegment.enabled
        onActivated: transportModel.addSegmentAtPlayhead()
    }
    Shortcut {
        // ⌫ and the Delete key of PC keyboards.
        sequences: ["Backspace", "Delete"]
        autoRepeat: false
        enabled: bar.keysActive && deleteSegment.enabled
        onActivated: transportModel.deleteSelectedSegment()
    }
}
