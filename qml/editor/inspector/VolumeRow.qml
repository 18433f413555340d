// A volume row of the audio panel: the mute button (a speaker with sound in Palette.text2 while the gain is
// above 0, a struck-out one in Palette.warn at 0; tooltip "静音" or "恢复到 100%"), a mini slider from 0 to
// 200 % over the undoable volume binding, and the gain in percent (40 pt, monospaced digits). No hover look
// and no insets of its own.
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Editor
import Tavix.Look as Look

RowLayout {
    id: row

    required property Item view  // the EditorView
    property string field        // "systemVolume" or "micVolume"

    spacing: 8
    Layout.fillWidth: true

    VolumeControl {
        id: volume
        page: row.view.page
        field: row.field
    }

    PlainButton {
        objectName: "muteButton"
        help: volume.muteHelp
        implicitWidth: 18
        implicitHeight: 16
        onClicked: volume.toggleMute()

        contentItem: Item {
            TintedIcon {
                objectName: "speaker"
                anchors.centerIn: parent
                name: volume.audible ? "speaker-wave" : "speaker-slash"
                size: 10
                color: volume.audible ? Look.Palette.text2 : Look.Palette.warn
            }
        }
    }
    MiniSlider {
        objectName: "slider"
        from: 0
        to: volume.maxGain
        value: volume.sliderBinding.value
        onMoved: volume.sliderBinding.set(value)
        Layout.fillWidth: true
    }
    PlainLabel {
        objectName: "readout"
        text: volume.readout
        font: Look.Fonts.mono(11, Look.Fonts.Medium)
        color: Look.Palette.text3
        horizontalAlignment: Text.AlignRight
        Layout.preferredWidth: 40
    }
}
