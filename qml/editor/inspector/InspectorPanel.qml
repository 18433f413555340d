// The root of every category panel: its rows one under another, 7 pt apart, as wide as the block. The block
// loads the panel (qml/editor/inspector/<Name>Panel.qml, see InspectorColumnModel) with the EditorView as
// `view`, for the page's model (view.page: bindings, compositor settings), the controller and the colours.
import QtQuick
import QtQuick.Layouts

ColumnLayout {
    required property Item view  // the EditorView

    spacing: 7
}
