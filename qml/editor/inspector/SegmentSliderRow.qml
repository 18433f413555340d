// A slider row of the selected-segment card: the label (58 pt), a continuous mini slider over the segment
// field's binding, and the value in its printf format (46 pt, monospaced, right-aligned, no transition); no
// padding and no hover look. Every move writes the field (one undo step per drag); the end of a drag
// (released or cancelled) rebuilds the camera path once.
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Editor
import Tavix.Look as Look

RowLayout {
    id: row

    required property Item view
    required property SegmentCardModel card
    property string label
    property string field
    property real from: 0
    property real to: 1
    property string format: "%.2f"

    spacing: 8
    Layout.fillWidth: true

    SegmentBinding {
        id: binding
        card: row.card
        field: row.field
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
        onPressedChanged: if (!pressed) row.card.finishDrag()
        Layout.fillWidth: true
    }
    PlainLabel {
        objectName: "value"
        text: InspectorText.number(row.format, binding.value)
        horizontalAlignment: Text.AlignRight
        font: Look.Fonts.mono(11)
        color: row.view.t1
        Layout.preferredWidth: 46
    }
}
