// The recording page's camera-mode section "镜头语言": two tiles choose zoom ("放大") or perspective
// ("3D 透视") for the next recording, then a caption on why the mode cannot change afterwards. The page owns
// the stored choice: it gives it as `cameraModeRaw` and stores what a tile's tap chose
// (cameraModeChosen, the mode's raw value). The tiles rest while a recording runs.
// The engine must have been prepared with prepareRecordSections (src/app/recorder/RecordSectionsSetup.h).
import QtQuick
import Tavix
import Tavix.App
import Tavix.Look as Look

Column {
    id: section

    required property QtObject session  // the shared RecordingSession
    property string cameraModeRaw
    signal cameraModeChosen(string raw)
    readonly property alias model: modes

    spacing: 7

    CameraModeSectionModel {
        id: modes
        objectName: "cameraModeSectionModel"
        storedRaw: section.cameraModeRaw
        session: section.session
    }

    PlainLabel {
        text: "镜头语言"
        font: Look.Fonts.font(12.5, Look.Fonts.Medium)
        color: Look.Palette.text2
    }

    Row {
        id: tileRow
        width: section.width
        spacing: 7

        // Both tiles as tall as the taller one's content; zoom left, perspective right.
        readonly property real tileWidth: (width - spacing) / 2
        readonly property real tileHeight: Math.max(zoomTile.implicitHeight, perspectiveTile.implicitHeight)

        ModeTile {
            id: zoomTile
            objectName: "modeTile_" + title
            width: tileRow.tileWidth
            height: tileRow.tileHeight
            title: modes.tiles[0].raw
            subtitle: modes.tiles[0].subtitle
            selected: modes.tiles[0].selected
            enabled: modes.tilesEnabled
            onClicked: section.cameraModeChosen(title)
        }
        ModeTile {
            id: perspectiveTile
            objectName: "modeTile_" + title
            width: tileRow.tileWidth
            height: tileRow.tileHeight
            title: modes.tiles[1].raw
            subtitle: modes.tiles[1].subtitle
            selected: modes.tiles[1].selected
            enabled: modes.tilesEnabled
            onClicked: section.cameraModeChosen(title)
        }
    }

    PlainLabel {
        width: section.width
        text: "录制后不能改——两种模式的走位节奏不同，事后换模式，之前打的标记点会全对不上。"
        font: Look.Fonts.font(10.5)
        color: Look.Palette.text4
        wrapMode: Text.Wrap
    }
}
