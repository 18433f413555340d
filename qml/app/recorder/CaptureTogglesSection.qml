// The recording page's capture-toggles section "同时录": chips for the microphone, the system audio and the
// camera, each on exactly when the next recording records that source; a tap flips the stored wish, asks
// for access, opens the settings of a refused one, or looks again for one nothing could record. Below: the
// camera note while the camera is wished for, and the hint lines on what is still to be asked for (grey),
// what was refused (amber) and what nothing can record now, the sound server being away or without such a
// device (amber).
// CaptureTogglesSectionModel decides everything; the chips work during a recording too.
// The engine must have been prepared with prepareRecordSections (src/app/recorder/RecordSectionsSetup.h).
import QtQuick
import Tavix
import Tavix.App
import Tavix.Look as Look

Column {
    id: section

    required property QtObject toggles      // the shared CaptureToggles
    required property QtObject permissions  // the shared PermissionManager
    readonly property alias model: chips

    spacing: 7

    CaptureTogglesSectionModel {
        id: chips
        objectName: "captureTogglesSectionModel"
        toggles: section.toggles
        permissions: section.permissions
    }

    PlainLabel {
        text: "同时录"
        font: Look.Fonts.font(12.5, Look.Fonts.Medium)
        color: Look.Palette.text2
    }

    Row {
        id: chipRow
        width: section.width
        spacing: 7

        readonly property real chipWidth: (width - spacing * 2) / 3

        CaptureChipButton {
            objectName: "microphoneChip"
            width: chipRow.chipWidth
            label: "麦克风"
            isOn: chips.microphoneOn
            iconName: chips.microphoneIcon
            onClicked: chips.tapMicrophone()
        }
        CaptureChipButton {
            objectName: "systemAudioChip"
            width: chipRow.chipWidth
            label: "系统音"
            isOn: chips.systemAudioOn
            iconName: chips.systemAudioIcon
            onClicked: chips.tapSystemAudio()
        }
        CaptureChipButton {
            objectName: "cameraChip"
            width: chipRow.chipWidth
            label: "摄像头"
            isOn: chips.cameraOn
            iconName: chips.cameraIcon
            onClicked: chips.tapCamera()
        }
    }

    PlainLabel {
        objectName: "cameraNote"
        visible: chips.cameraNoteShown
        width: section.width
        text: "摄像头会存成独立文件，在编辑器里当画中画叠上去——大小、形状、位置都能事后改，拖着就能挪。"
        font: Look.Fonts.font(10.5)
        color: Look.Palette.text4
        wrapMode: Text.Wrap
    }
    PlainLabel {
        objectName: "notAskedHint"
        visible: text !== ""
        width: section.width
        text: chips.notAskedHint
        font: Look.Fonts.font(10.5)
        color: Look.Palette.text4
        wrapMode: Text.Wrap
    }
    PlainLabel {
        objectName: "deniedHint"
        visible: text !== ""
        width: section.width
        text: chips.deniedHint
        font: Look.Fonts.font(10.5)
        color: Look.Palette.warn
        wrapMode: Text.Wrap
    }
    PlainLabel {
        objectName: "unavailableHint"
        visible: text !== ""
        width: section.width
        text: chips.unavailableHint
        font: Look.Fonts.font(10.5)
        color: Look.Palette.warn
        wrapMode: Text.Wrap
    }
}
