// The "素材" panel: facts about the open recording (size, frame rate, length, clicks, events, camera mode)
// and, for an interrupted recording, a warning with its reason. It edits nothing.
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Editor
import Tavix.Look as Look

InspectorPanel {
    id: panel

    SourcePanelModel {
        id: source
        controller: panel.view.controller
    }

    PanelHint {
        objectName: "noRecording"
        visible: !source.hasRecording
        text: "还没打开素材"
    }
    Repeater {
        model: source.rows

        StatRow {
            required property var modelData

            objectName: "fact:" + modelData.label
            label: modelData.label
            value: modelData.value
        }
    }
    PlainLabel {
        objectName: "interrupted"
        visible: source.interrupted
        Layout.fillWidth: true
        text: source.interruptedText
        wrapMode: Text.Wrap
        font: Look.Fonts.font(10.5)
        color: Look.Palette.warn
    }
}
