// The zoom lane: the coordinate space of the segment blocks and their drags (x = time × pxPerSec from the
// content's start). A click on its slot ground adds a segment at that time and selects it. The blocks go
// into `segmentBlocks`, above the ground; a block that handles its own clicks must take the press
// exclusively (a MouseArea, or a handler with an exclusive grab), or the ground would add a segment too.
// Blocks exist only for the segments that meet the visible stretch (visibleX, visibleWidth), and for the
// dragged one; later segments are drawn above earlier ones.
import QtQuick
import Tavix
import Tavix.Editor

Rectangle {
    id: lane

    required property Item view
    property real visibleX: 0
    property real visibleWidth: width
    readonly property Item segmentBlocks: blocks

    color: view.slot

    TapHandler {
        id: tap
        objectName: "zoomLaneTap"
        onTapped: lane.view.model.addSegmentAt(tap.point.position.x)
    }
    Item {
        id: blocks
        objectName: "segmentBlocks"
        anchors.fill: parent

        Repeater {
            objectName: "segmentRepeater"
            model: VisibleSegments {
                segments: lane.view.page ? lane.view.page.segments : null
                left: lane.visibleX
                right: lane.visibleX + lane.visibleWidth
                pxPerSec: lane.view.ui.pxPerSec
                keptID: lane.view.segmentDrag.dragID
            }
            delegate: SegmentBlock {
                view: lane.view
            }
        }
    }
}
