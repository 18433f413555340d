// The timeline: the bottom strip of the edit page's main column. A 30-pt toolbar (title, manual-edit badge,
// the selected segment's info with its enable/disable and delete buttons, the zoom buttons), a hairline,
// and the track area: the lane heads, a divider and the horizontally scrolled lanes (ruler, markers, video,
// zoom) with the playhead over them. The scale lives in the interface state (`ui.pxPerSec`), so it outlasts
// the view; the view keeps no model data and sends every edit to the controller through its TimelineModel.
//
// No animations, no keyboard shortcuts; only the marker lane has tooltips. The timeline never scrolls by
// itself (it does not follow the playhead).
//
// For the segment blocks: the zoom lane (`timelineLane`) is their coordinate space (x = time × pxPerSec from
// the content's start) and holds `segmentBlocks` above its ground; `drag` and `hoverInfo` are the view's
// drag and trim-bubble state, and `trimBubble` is the place of the bubble over the whole view. The blocks'
// taps, drags and menu go to `segmentDrag`; the menu tells the page (`page`) while it is open.
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Editor

Rectangle {
    id: view

    required property PreviewController preview
    required property EditorUIState ui
    // The page's model: its segment list (the blocks) and its popups' state. No blocks without it.
    property EditorPageModel page: null
    // The selected segment's id ("" for none); the model writes it through `ui`.
    readonly property string selectedSegmentID: ui.selectedSegmentID
    readonly property var drag: segmentDragModel.drag
    readonly property var hoverInfo: segmentDragModel.hoverInfo

    // The page's values (TimelineLook's unless the page gives others).
    property real headWidth: TimelineLook.headWidth
    property real rulerH: TimelineLook.rulerH
    property real markerH: TimelineLook.markerH
    property real videoH: TimelineLook.videoH
    property real zoomH: TimelineLook.zoomH
    property color bg: TimelineLook.bg
    property color slot: TimelineLook.slot
    property color border: TimelineLook.border
    property color t1: TimelineLook.t1
    property color t2: TimelineLook.t2
    property color t3: TimelineLook.t3
    property color amber: TimelineLook.amber
    property color sky: TimelineLook.sky
    property color rose: TimelineLook.rose
    property real handleVisual: TimelineLook.handleVisual
    property real handleHit: TimelineLook.handleHit

    readonly property TimelineModel model: timelineModel
    readonly property SegmentDrag segmentDrag: segmentDragModel
    readonly property SegmentMenu segmentMenu: segmentMenuItem
    readonly property Item timelineLane: track.zoomLane
    readonly property Item segmentBlocks: track.segmentBlocks
    readonly property Item trimBubble: trimBubbleSlot

    objectName: "timelineView"
    color: bg

    TimelineModel {
        id: timelineModel
        controller: view.preview
        ui: view.ui
        headWidth: view.headWidth
    }

    SegmentDrag {
        id: segmentDragModel
        controller: view.preview
        ui: view.ui
    }
    Connections {
        // A drag ends when the window loses the pointer's owner.
        target: view.Window.window
        function onActiveChanged() {
            if (!view.Window.window.active)
                segmentDragModel.cancel();
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TimelineToolbar {
            objectName: "timelineToolbar"
            view: view
            Layout.fillWidth: true
            Layout.preferredHeight: 30
        }
        Divider {
            color: view.border
            Layout.fillWidth: true
        }
        RowLayout {
            spacing: 0
            Layout.fillWidth: true
            Layout.fillHeight: true

            LaneHeads {
                objectName: "laneHeads"
                view: view
                Layout.preferredWidth: view.headWidth
                Layout.fillHeight: true
            }
            Divider {
                vertical: true
                color: view.border
                Layout.fillHeight: true
            }
            TimelineTrack {
                id: track
                objectName: "timelineTrack"
                view: view
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
        }
    }
    Item {
        id: trimBubbleSlot
        objectName: "trimBubble"
        anchors.fill: parent
        enabled: false  // the bubble takes no clicks

        TrimBubble {
            objectName: "trimBubbleBox"
            view: view
            scrollX: track.scrollArea.contentX
            y: 34
        }
    }
    SegmentMenu {
        id: segmentMenuItem
        objectName: "segmentMenu"
        view: view
    }
}
