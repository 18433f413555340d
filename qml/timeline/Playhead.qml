// The playhead: a white 1-pt line across the lanes with an 8-pt head pointing down at its top (6 pt high),
// its left edge at the current time. Clicks and drags pass through it to the lanes.
import QtQuick
import Tavix

Item {
    width: 1
    enabled: false

    Rectangle {
        anchors.fill: parent
        color: "white"
    }
    TintedIcon {
        // The icon's triangle fills the top three quarters of its square: 8 x 6 at size 8.
        objectName: "playheadHead"
        x: -4
        name: "playhead"
        size: 8
        color: "white"
    }
}
