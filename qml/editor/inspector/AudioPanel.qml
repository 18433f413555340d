// The "声音" panel: the volumes of the system sound and of the narration, each with a mute button, a slider
// from 0 to 200 % and a readout. Without a recording only a hint; without a narration track the narration
// row gives way to a hint on recording with the microphone.
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Look as Look

InspectorPanel {
    id: panel

    readonly property bool hasRecording: view.controller.hasProject
    readonly property bool hasNarration: hasRecording && view.controller.hasNarrationTrack

    PanelHint {
        objectName: "noRecording"
        visible: !panel.hasRecording
        text: "先打开一份录制。"
    }
    SectionHeader {
        visible: panel.hasRecording
        title: "系统音"
    }
    VolumeRow {
        objectName: "systemVolumeRow"
        visible: panel.hasRecording
        view: panel.view
        field: "systemVolume"
    }
    Footnote {
        visible: panel.hasRecording
        text: "录屏时电脑本身发出的声音。"
    }
    SectionHeader {
        visible: panel.hasRecording
        title: "人声"
    }
    VolumeRow {
        objectName: "micVolumeRow"
        visible: panel.hasNarration
        view: panel.view
        field: "micVolume"
    }
    Footnote {
        visible: panel.hasNarration
        text: "麦克风录到的旁白。讲解类内容通常要压低系统音、突出人声。"
    }
    PanelHint {
        objectName: "noMicrophone"
        visible: panel.hasRecording && !panel.hasNarration
        text: "这份录制没有麦克风素材。录制前在「同时录」里勾上麦克风。"
    }
}
