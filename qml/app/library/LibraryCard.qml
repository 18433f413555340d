// One recording of the library grid: its thumbnail (138 pt, top corners rounded with the card) with the
// duration badge and, while the pointer is over the card, the "打开" button; below it the start time with
// "编辑中" when the editor has it open and the camera mode, the size line, the counts and audio sources, and
// the interruption note. Outlined in sky while open in the editor. A double click or "打开" opens it; a
// secondary click asks for the page's menu; a single click does nothing.
// Every value comes from LibraryCards' roles (required properties of the same names).
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.App
import Tavix.Look as Look

Item {
    id: card

    required property LibraryView view
    required property string url
    required property string thumbnail
    required property string durationText
    required property string dateText
    required property string sizeLine
    required property string marksText
    required property bool marksFlagged
    required property string clicksText
    required property var audioSources
    required property string interruptionText
    required property string cameraModeText
    required property bool openInEditor
    required property bool hovered

    signal menuRequested

    readonly property real cornerRadius: 11
    readonly property real thumbnailHeight: 138

    implicitHeight: thumbnailHeight + info.implicitHeight + info.anchors.margins * 2

    Rectangle {
        anchors.fill: parent
        radius: card.cornerRadius
        color: LibraryPalette.panel
    }

    // Beneath the content, so that the "打开" button takes its own clicks.
    MouseArea {
        objectName: "cardPointer"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onDoubleClicked: mouse => {
            if (mouse.button === Qt.LeftButton)
                card.view.open(card.url);
        }
        onPressed: mouse => {
            if (mouse.button === Qt.RightButton)
                card.menuRequested();
        }
    }
    HoverHandler {
        onHoveredChanged: card.view.setHovered(card.url, hovered)
    }

    Item {
        id: thumbnailArea
        width: parent.width
        height: card.thumbnailHeight
        layer.enabled: true
        layer.effect: ShaderEffect {
            property size viewSize: Qt.size(thumbnailArea.width, thumbnailArea.height)
            property real radius: card.cornerRadius
            fragmentShader: "shaders/TopRoundedClip.frag.qsb"
        }

        Rectangle {
            anchors.fill: parent
            color: LibraryPalette.thumbnailBackdrop
        }
        TintedIcon {
            anchors.centerIn: parent
            name: "film"
            size: 22
            color: LibraryPalette.t3
        }
        // A package without a picture gives a transparent pixel: the film shows through.
        Image {
            objectName: "thumbnail"
            anchors.fill: parent
            source: card.thumbnail
            cache: false
            asynchronous: false
            fillMode: Image.PreserveAspectCrop
        }
        RowLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 7

            Rectangle {
                objectName: "durationBadge"
                implicitWidth: duration.implicitWidth + 12
                implicitHeight: duration.implicitHeight + 4
                radius: height / 2
                color: Qt.rgba(0, 0, 0, 0.6)

                Text {
                    id: duration
                    anchors.centerIn: parent
                    text: card.durationText
                    textFormat: Text.PlainText
                    color: "white"
                    font: Look.Fonts.mono(10)
                }
            }
            Item {
                Layout.fillWidth: true
            }
            Rectangle {
                objectName: "openButton"
                visible: card.hovered
                implicitWidth: openLabel.implicitWidth + 20
                implicitHeight: openLabel.implicitHeight + 6
                radius: height / 2
                color: Qt.rgba(1, 1, 1, openPointer.pressed ? 0.75 : 0.92)

                Text {
                    id: openLabel
                    anchors.centerIn: parent
                    text: "打开"
                    color: "black"
                    font: Look.Fonts.font(10.5, Look.Fonts.Semibold)
                }
                MouseArea {
                    id: openPointer
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: card.view.open(card.url)
                }
            }
        }
    }

    ColumnLayout {
        id: info
        anchors.top: thumbnailArea.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 10
        spacing: 5

        RowLayout {
            spacing: 6
            Layout.fillWidth: true

            Text {
                objectName: "date"
                text: card.dateText
                textFormat: Text.PlainText
                color: LibraryPalette.t1
                font: Look.Fonts.mono(12, Look.Fonts.Semibold)
            }
            LibraryChip {
                objectName: "editingChip"
                visible: card.openInEditor
                text: "编辑中"
                textColor: LibraryPalette.sky
                fill: Qt.rgba(LibraryPalette.sky.r, LibraryPalette.sky.g, LibraryPalette.sky.b, 0.14)
            }
            Item {
                Layout.fillWidth: true
            }
            LibraryChip {
                objectName: "cameraModeChip"
                text: card.cameraModeText
                textColor: LibraryPalette.t3
                fill: LibraryPalette.chip
            }
        }
        Text {
            objectName: "sizeLine"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: card.sizeLine
            textFormat: Text.PlainText
            color: LibraryPalette.t3
            font: Look.Fonts.font(10)
        }
        Flow {
            objectName: "counts"
            Layout.fillWidth: true
            spacing: 8

            Text {
                objectName: "marks"
                text: card.marksText
                color: card.marksFlagged ? LibraryPalette.amber : LibraryPalette.t3
                font: Look.Fonts.font(9.5)
            }
            Text {
                text: card.clicksText
                color: LibraryPalette.t3
                font: Look.Fonts.font(9.5)
            }
            Repeater {
                model: card.audioSources
                Text {
                    required property string modelData
                    text: modelData
                    color: LibraryPalette.t3
                    font: Look.Fonts.font(9.5)
                }
            }
        }
        Text {
            objectName: "interruption"
            visible: card.interruptionText !== ""
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: card.interruptionText
            color: LibraryPalette.amber
            font: Look.Fonts.font(9.5)
        }
    }

    Rectangle {
        objectName: "outline"
        anchors.fill: parent
        radius: card.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: card.openInEditor
                      ? Qt.rgba(LibraryPalette.sky.r, LibraryPalette.sky.g, LibraryPalette.sky.b, 0.55)
                      : LibraryPalette.border
    }
}
