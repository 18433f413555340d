// A switch row without the shared row look (no padding, no hover): the label, a flexible space and a mini
// switch that shows `checked` and reports the user's clicks (`toggled(on)`); the caller decides what a click
// does, undo step or not.
import QtQuick
import QtQuick.Layouts
import Tavix

RowLayout {
    id: row

    property string label
    property bool checked
    signal toggled(bool on)

    Layout.fillWidth: true

    RowLabel {
        text: row.label
    }
    Item {
        Layout.fillWidth: true
    }
    MiniSwitch {
        objectName: "switch"
        checked: row.checked
        onToggled: row.toggled(checked)
    }
}
