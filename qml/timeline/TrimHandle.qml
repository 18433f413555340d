// One trim handle of a segment block: an invisible strip `handleHit` wide over the block's height with a
// 3-pt grip in its middle, bright while its segment is dragged; the resize cursor while the pointer is over
// it. A drag from 1 pt trims the edge; a tap selects as on the block; the right button opens the menu.
import QtQuick
import Tavix.Editor

MouseArea {
    id: handle

    required property Item view
    required property Item block
    required property int mode  // SegmentDrag.TrimL or SegmentDrag.TrimR

    width: view.handleHit
    hoverEnabled: true
    cursorShape: Qt.SizeHorCursor
    acceptedButtons: Qt.LeftButton | Qt.RightButton
    preventStealing: true  // the press is the handle's alone: the lane's ground adds no segment

    onPressed: mouse => block.pointerPressed(handle, mode, mouse)
    onPositionChanged: mouse => block.pointerMoved(handle, mouse)
    onReleased: mouse => block.pointerReleased(mouse)
    onCanceled: view.segmentDrag.cancel()

    Rectangle {
        objectName: "grip"
        anchors.centerIn: parent
        width: 3
        height: (handle.view.zoomH - 8) * 0.55
        radius: 2
        color: "white"
        opacity: handle.view.segmentDrag.dragID === handle.block.segmentId ? 0.85 : 0.35
    }
}
