// The lanes' scroll area: the content (ruler, marker lane, video lane and zoom lane stacked without gaps,
// the playhead above them), as wide as the recording at the timeline's scale plus 40 pt, scrolled sideways
// by the scroll bar below the lanes and by the wheel or touchpad, but never by dragging with the mouse, so
// that presses and drags reach the lanes. The canvases of the ruler and the marker lane cover only the
// visible stretch of the content, whose width can pass a million points.
import QtQuick
import QtQuick.Controls.Basic
import Tavix
import Tavix.Editor

Item {
    id: track

    required property Item view
    readonly property TimelineModel model: view.model
    readonly property Item zoomLane: zoomLaneItem
    readonly property Item segmentBlocks: zoomLaneItem.segmentBlocks
    readonly property Flickable scrollArea: flickable

    clip: true

    Flickable {
        id: flickable
        objectName: "timelineScroll"
        anchors.fill: parent
        interactive: false  // no drag-scrolling; the scroll bar and the wheel scroll it
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: track.model.contentWidth
        contentHeight: content.height

        ScrollBar.horizontal: ScrollBar {
            id: scrollBar
            objectName: "timelineScrollBar"
            policy: ScrollBar.AlwaysOn
            padding: 4
            contentItem: Rectangle {
                visible: scrollBar.size < 1  // only while the content is wider than the view
                implicitHeight: 5
                radius: 2.5
                color: Qt.rgba(1, 1, 1, scrollBar.pressed ? 0.35 : scrollBar.hovered ? 0.28 : 0.18)
            }
            background: Item {}
        }

        Item {
            id: content
            objectName: "trackContent"
            width: flickable.contentWidth
            height: lanes.height

            Column {
                id: lanes
                width: parent.width

                Item {
                    id: ruler
                    objectName: "ruler"
                    width: parent.width
                    height: track.view.rulerH

                    RulerCanvas {
                        objectName: "rulerCanvas"
                        model: track.model
                        x: flickable.contentX
                        width: flickable.width
                        height: parent.height
                    }
                    MouseArea {
                        // Scrubs from the press on, before any movement.
                        objectName: "rulerScrub"
                        anchors.fill: parent
                        preventStealing: true
                        onPressed: mouse => track.model.scrubAt(mouse.x)
                        onPositionChanged: mouse => track.model.scrubAt(mouse.x)
                    }
                }
                MarkerLane {
                    objectName: "markerLane"
                    view: track.view
                    visibleX: flickable.contentX
                    visibleWidth: flickable.width
                    width: parent.width
                    height: track.view.markerH
                }
                VideoLane {
                    objectName: "videoLane"
                    view: track.view
                    width: parent.width
                    height: track.view.videoH
                }
                ZoomLane {
                    id: zoomLaneItem
                    objectName: "timelineLane"
                    view: track.view
                    visibleX: flickable.contentX
                    visibleWidth: flickable.width
                    width: parent.width
                    height: track.view.zoomH
                }
            }
            Playhead {
                objectName: "playhead"
                x: track.model.playheadX
                height: lanes.height
            }
        }
    }
    WheelHandler {
        objectName: "timelineWheel"
        target: null
        onWheel: event => {
            flickable.contentX = track.model.wheelScrolled(flickable.contentX, flickable.width, event.angleDelta,
                                                           event.pixelDelta);
        }
    }
}
