// A pill of the picture panels (ripple styles, frame backgrounds): the text at 11 pt padded 11 pt left and
// right and 4 pt above and below; selected it is black, medium, on a near-white pill, otherwise the page's
// t2 inside an outline of the page's border colour.
import QtQuick
import Tavix
import Tavix.Look as Look

PlainButton {
    id: pill

    required property Item view  // the EditorView, for its colours
    property bool selected: false

    leftPadding: 11
    rightPadding: 11
    topPadding: 4
    bottomPadding: 4

    contentItem: PlainLabel {
        text: pill.text
        horizontalAlignment: Text.AlignHCenter
        font: Look.Fonts.font(11, pill.selected ? Look.Fonts.Medium : Look.Fonts.Regular)
        color: pill.selected ? "black" : pill.view.t2
    }
    background: Rectangle {
        radius: height / 2
        color: pill.selected ? Qt.rgba(0.96, 0.96, 0.96, 1) : "transparent"
        border.width: pill.selected ? 0 : 1
        border.color: pill.view.border
    }
}
