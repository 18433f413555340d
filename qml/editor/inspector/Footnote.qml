// An explanatory note under inspector rows: the text exactly as given (never markup), 10.5 pt in
// Palette.text3, wrapping as it needs, padded 9 pt in a box of the accent at 0.055 with radius 8 and an
// accent bar of 2 pt at 0.45 along its left edge; 2 pt of space above the box. A fixed note of a panel may
// mark what it emphasises with "**" pairs (marksEmphasis): those parts are bold, nothing else is read as
// markup (InspectorText.emphasised).
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Editor
import Tavix.Look as Look

Item {
    id: note

    property string text
    property bool marksEmphasis: false

    implicitHeight: box.height + 2
    implicitWidth: body.implicitWidth + 18
    Layout.fillWidth: true

    Rectangle {
        id: box
        y: 2
        width: note.width
        height: body.implicitHeight + 18
        radius: 8
        color: Qt.rgba(Look.Palette.accent.r, Look.Palette.accent.g, Look.Palette.accent.b, 0.055)

        Rectangle {
            objectName: "bar"
            width: 2
            height: parent.height
            color: Qt.rgba(Look.Palette.accent.r, Look.Palette.accent.g, Look.Palette.accent.b, 0.45)
        }
        PlainLabel {
            id: body
            objectName: "footnoteText"
            x: 9
            y: 9
            width: box.width - 18
            text: note.marksEmphasis ? InspectorText.emphasised(note.text) : note.text
            textFormat: note.marksEmphasis ? Text.StyledText : Text.PlainText
            wrapMode: Text.Wrap
            font: Look.Fonts.font(10.5)
            color: Look.Palette.text3
        }
    }
}
