// The column of lane heads left of the lanes, on the timeline's background: an empty box beside the ruler,
// then "标记点", "视频" and "缩放", each as high as its lane.
import QtQuick
import Tavix

Rectangle {
    id: heads

    required property Item view

    color: view.bg

    Column {
        width: parent.width

        Item {
            width: parent.width
            height: heads.view.rulerH
        }
        LaneHead {
            objectName: "markerLaneHead"
            view: heads.view
            swatch: heads.view.amber
            title: "标记点"
            height: heads.view.markerH
        }
        LaneHead {
            objectName: "videoLaneHead"
            view: heads.view
            swatch: Qt.rgba(0.25, 0.25, 0.25, 1)  // the clip's grey, a little lighter
            title: "视频"
            height: heads.view.videoH
        }
        LaneHead {
            objectName: "zoomLaneHead"
            view: heads.view
            swatch: heads.view.sky
            title: "缩放"
            height: heads.view.zoomH
        }
    }
}
