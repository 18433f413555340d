// One zoom segment on the zoom lane: placed at x = start × pxPerSec, 4 pt below the lane's top, at least 8 pt
// wide. The body's fill tells the state (disabled and hatched, inferred, hand-made), a white outline the
// selection; ramps show the eases and a mark where the ease-out begins; the level label sits at its left
// end; a trim handle at each end. What it looks like and what the pointer does are SegmentDrag's: the block
// only forwards its pointer events, in the lane's coordinates.
import QtQuick
import Tavix
import Tavix.Editor
import Tavix.Look as Look

MouseArea {
    id: block

    required property Item view
    required property string segmentId
    required property double start
    required property double end
    required property bool isEnabled
    required property bool isManual
    required property double level
    required property double easeIn
    required property double easeOut

    readonly property var look: view.segmentDrag.blockLook(start, end, isEnabled, isManual, level, easeIn, easeOut,
                                                           view.ui.pxPerSec)
    readonly property bool selected: view.selectedSegmentID === segmentId

    function lanePoint(source, mouse) {
        return source.mapToItem(view.timelineLane, mouse.x, mouse.y);
    }
    function pointerPressed(source, mode, mouse) {
        if (mouse.button === Qt.RightButton) {
            view.segmentMenu.show(block);
            return;
        }
        const p = lanePoint(source, mouse);
        view.segmentDrag.press(segmentId, mode, p.x, p.y);
    }
    function pointerMoved(source, mouse) {
        if (!(mouse.buttons & Qt.LeftButton))
            return;
        const p = lanePoint(source, mouse);
        view.segmentDrag.pointerMoved(p.x, p.y, (mouse.modifiers & Qt.AltModifier) !== 0);
    }
    function pointerReleased(mouse) {
        if (mouse.button === Qt.LeftButton)
            view.segmentDrag.release();
    }

    objectName: "segment:" + segmentId
    x: look.x
    y: 4
    width: look.width
    height: view.zoomH - 8
    acceptedButtons: Qt.LeftButton | Qt.RightButton
    preventStealing: true  // the press is the block's alone: the lane's ground adds no segment

    onPressed: mouse => pointerPressed(block, SegmentDrag.Move, mouse)
    onPositionChanged: mouse => pointerMoved(block, mouse)
    onReleased: mouse => pointerReleased(mouse)
    onCanceled: view.segmentDrag.cancel()

    Rectangle {
        objectName: "body"
        anchors.fill: parent
        radius: 3
        color: Qt.rgba(block.view.sky.r, block.view.sky.g, block.view.sky.b, block.look.fillOpacity)
        border.width: block.selected ? 1.5 : 1
        border.color: block.selected ? "white"
                                     : Qt.rgba(block.view.sky.r, block.view.sky.g, block.view.sky.b,
                                               block.look.strokeOpacity)
    }
    Item {
        // The hatching of a disabled segment, kept inside the outline's corners.
        objectName: "disabledStripes"
        visible: !block.isEnabled
        anchors.fill: parent
        anchors.margins: 1
        clip: true

        StripePattern {
            anchors.fill: parent
            opacity: 0.1
        }
    }
    Rectangle {
        objectName: "rampIn"
        visible: block.look.showsRamps
        width: block.look.rampInWidth
        height: parent.height
        color: Qt.rgba(block.view.sky.r, block.view.sky.g, block.view.sky.b, 0.13)
    }
    Rectangle {
        objectName: "rampOut"
        visible: block.look.showsRamps
        x: parent.width - width
        width: block.look.rampOutWidth
        height: parent.height
        color: Qt.rgba(block.view.sky.r, block.view.sky.g, block.view.sky.b, 0.13)
    }
    Rectangle {
        objectName: "easeOutMark"
        visible: block.look.showsEaseOutMark
        x: block.look.easeOutMarkX
        width: 1.5
        height: parent.height
        color: Qt.rgba(block.view.sky.r, block.view.sky.g, block.view.sky.b, 0.9)
    }
    Text {
        objectName: "levelLabel"
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        text: block.look.label
        font: Look.Fonts.mono(10)
        color: Qt.rgba(block.look.labelGrey, block.look.labelGrey, block.look.labelGrey, 1)
    }
    TrimHandle {
        objectName: "trimL"
        view: block.view
        block: block
        mode: SegmentDrag.TrimL
        height: parent.height
    }
    TrimHandle {
        objectName: "trimR"
        view: block.view
        block: block
        mode: SegmentDrag.TrimR
        x: parent.width - width
        height: parent.height
    }
}
