// The hover look every inspector row shares: HoverLift with radius 5, clear at rest and Palette.hoverFill
// under the pointer, around content padded by `horizontalPadding` and `verticalPadding`. The row's content is
// its declared children, laid out in one row (spacing `spacing`, vertically centred).
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Look as Look

HoverLift {
    id: row

    property real horizontalPadding: 6
    property real verticalPadding: 2
    property real spacing: 8
    default property alias cells: line.data

    radius: 5
    idle: "transparent"
    active: Look.Palette.hoverFill
    implicitHeight: line.implicitHeight + 2 * verticalPadding
    implicitWidth: line.implicitWidth + 2 * horizontalPadding
    Layout.fillWidth: true

    RowLayout {
        id: line
        x: row.horizontalPadding
        y: row.verticalPadding
        width: row.width - 2 * row.horizontalPadding
        height: row.height - 2 * row.verticalPadding
        spacing: row.spacing
    }
}
