// The library page's header: the save location (label, path cut at its head with the whole path as tooltip,
// "自定义" off the default folder), a flexible space, the summary "N 份 · size" when there are recordings,
// and the buttons "更换…", "恢复默认" (off the default folder), "在文件管理器中打开" and "刷新".
// One row, items centred, 10 pt apart, padded 16 pt left and right and 10 pt top and bottom; below it, while
// there is one, the notice of the last root button or card reveal in amber (a refused folder, no file manager).
import QtQuick
import QtQuick.Layouts
import Tavix.App
import Tavix.Look as Look

Rectangle {
    id: header

    required property LibraryView view

    color: LibraryPalette.bg
    implicitHeight: row.implicitHeight + 20 + (notice.visible ? notice.implicitHeight + 6 : 0)

    RowLayout {
        id: row
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 10
        spacing: 10

        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Layout.maximumWidth: implicitWidth
            Layout.minimumWidth: 80

            Text {
                readonly property font face: Look.Fonts.font(9.5, Look.Fonts.Semibold)
                text: "保存位置"
                color: LibraryPalette.t3
                font.family: face.family
                font.pointSize: face.pointSize
                font.weight: face.weight
                font.letterSpacing: 1
            }
            RowLayout {
                spacing: 6
                Layout.fillWidth: true

                Text {
                    id: path
                    objectName: "rootPath"
                    Layout.fillWidth: true
                    Layout.maximumWidth: implicitWidth
                    text: header.view.rootPath
                    textFormat: Text.PlainText
                    color: LibraryPalette.t1
                    font: Look.Fonts.mono(11)
                    elide: Text.ElideLeft
                    maximumLineCount: 1

                    HoverHandler {
                        id: pathPointer
                    }
                    LibraryToolTip {
                        objectName: "rootPathTip"
                        text: header.view.rootPath
                        shown: pathPointer.hovered
                    }
                }
                LibraryChip {
                    objectName: "customChip"
                    visible: !header.view.isDefaultRoot
                    text: "自定义"
                    textColor: LibraryPalette.sky
                    fill: Qt.rgba(LibraryPalette.sky.r, LibraryPalette.sky.g, LibraryPalette.sky.b, 0.12)
                }
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 12
        }
        Text {
            objectName: "summary"
            visible: header.view.hasItems
            text: header.view.summaryText
            textFormat: Text.PlainText
            color: LibraryPalette.t3
            font: Look.Fonts.font(10.5)
        }
        LibraryHeaderButton {
            objectName: "chooseRootButton"
            text: "更换…"
            onClicked: header.view.chooseRoot()
        }
        LibraryHeaderButton {
            objectName: "resetRootButton"
            visible: !header.view.isDefaultRoot
            text: "恢复默认"
            onClicked: header.view.resetRoot()
        }
        LibraryHeaderButton {
            objectName: "revealRootButton"
            text: "在文件管理器中打开"
            onClicked: header.view.revealRoot()
        }
        LibraryHeaderButton {
            objectName: "refreshButton"
            text: "刷新"
            onClicked: header.view.refresh()
        }
    }
    Text {
        id: notice
        objectName: "notice"
        anchors.top: row.bottom
        anchors.topMargin: 6
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        visible: text !== ""
        text: header.view.notice
        textFormat: Text.PlainText
        color: LibraryPalette.amber
        font: Look.Fonts.font(10.5)
        wrapMode: Text.WrapAnywhere
    }
}
