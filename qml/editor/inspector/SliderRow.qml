// An inspector slider row: the label (58 pt), a continuous mini slider between `from` and `to` over a Double
// binding, and the value formatted with the printf format `format` (48 pt, monospaced, right-aligned,
// cross-fading with Motion.quick); in the shared row look (padding 6 and 2, spacing 8, HoverLift). The caller
// passes the binding it wants, usually an UndoableBinding around a RendererBinding:
//     SliderRow { label: "大小"; from: 0.5; to: 3; format: "%.2f"
//                 binding: UndoableBinding { base: RendererBinding { page: view.page; field: "cursorScale"; fallback: 1 } } }
// The slider always shows the binding's value and writes only when the user moves it.
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Editor
import Tavix.Look as Look

RowLook {
    id: row

    property string label
    required property EditBinding binding
    property real from: 0
    property real to: 1
    property string format: "%.2f"

    RowLabel {
        text: row.label
        Layout.preferredWidth: 58
    }
    MiniSlider {
        objectName: "slider"
        from: row.from
        to: row.to
        value: row.binding.value
        onMoved: row.binding.set(value)
        Layout.fillWidth: true
    }
    FadingValue {
        objectName: "value"
        text: InspectorText.number(row.format, row.binding.value)
        Layout.preferredWidth: 48
    }
}
