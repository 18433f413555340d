// A 3D-camera slider row: the label (58 pt), a continuous mini slider between `from` and `to` over one
// degree field of the compositor's lens ("lensFov", "lensYaw", "lensPitch", "lensRoll"; fallback 0), and the
// value formatted with `format` (46 pt, monospaced, the page's t1), in the shared row look. Each move takes
// an undo snapshot (coalesced within 0.5 s) and schedules the autosave through the binding; the camera path,
// which is costly, is rebuilt once the drag ends (the pointer released or the drag cancelled).
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Editor
import Tavix.Look as Look

RowLook {
    id: row

    required property Item view  // the EditorView
    property string label
    property string field
    property real from: 0
    property real to: 1
    property string format: "%.0f°"

    RendererBinding {
        id: binding
        page: row.view.page
        field: row.field
        fallback: 0
    }

    RowLabel {
        text: row.label
        Layout.preferredWidth: 58
    }
    MiniSlider {
        objectName: "slider"
        from: row.from
        to: row.to
        value: binding.value
        onMoved: binding.set(value)
        onPressedChanged: if (!pressed) row.view.controller.rebuildCameraTrack()
        Layout.fillWidth: true
    }
    PlainLabel {
        objectName: "value"
        text: InspectorText.number(row.format, binding.value)
        font: Look.Fonts.mono(11)
        color: row.view.t1
        horizontalAlignment: Text.AlignRight
        Layout.preferredWidth: 46
    }
}
