// The marker lane on its slot ground: the recorded clicks and the zoom marks, drawn for the visible stretch
// by MarkerLaneCanvas. A click on a click marker seeks to its time, a double click turns its zoom effect on
// or off (the model tells the two apart); resting on a marker shows what a double click would do, or which
// mark it is.
import QtQuick
import QtQuick.Controls.Basic
import Tavix
import Tavix.Editor

Rectangle {
    id: lane

    required property Item view
    readonly property TimelineModel model: view.model
    // The visible stretch of the content, which the canvas covers.
    property real visibleX
    property real visibleWidth

    color: view.slot

    MarkerLaneCanvas {
        objectName: "markerCanvas"
        model: lane.model
        amber: lane.view.amber
        sky: lane.view.sky
        ring: lane.view.bg
        x: lane.visibleX
        width: lane.visibleWidth
        height: parent.height
    }
    TapHandler {
        id: tap
        objectName: "markerTap"
        onTapped: lane.model.markerTapped(tap.point.position.x, tap.tapCount)
    }
    HoverHandler {
        id: hover
        objectName: "markerHover"
    }
    Binding {
        target: lane.model
        property: "hoverX"
        value: hover.hovered ? hover.point.position.x : -1
    }
    HelpTip {
        id: tip
        objectName: "markerTip"
        visible: hover.hovered && lane.model.hoverTip !== ""
        closePolicy: Popup.NoAutoClose  // shown exactly while a marker is under the pointer
        text: lane.model.hoverTip
        x: lane.model.hoverTipX - width / 2
        y: lane.height - 4
    }
    LaneSeparator {
        view: lane.view
    }
}
