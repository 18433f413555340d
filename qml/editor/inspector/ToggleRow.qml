// An inspector switch row: the label, a flexible space and a mini switch, in the shared row look (padding 6
// and 2, HoverLift). It wraps the given Bool binding in the undoable wrapper itself, so every click is an
// undo step of its own and schedules the autosave:
//     ToggleRow { label: "显示光标"; binding: RendererBinding { page: view.page; field: "cursorVisible" } }
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Editor
import Tavix.Look as Look

RowLook {
    id: row

    property string label
    required property EditBinding binding

    spacing: 6

    UndoableBinding {
        id: undoable
        base: row.binding
    }

    RowLabel {
        text: row.label
    }
    Item {
        Layout.fillWidth: true
    }
    MiniSwitch {
        objectName: "switch"
        checked: undoable.value
        onToggled: undoable.set(checked)
    }
}
