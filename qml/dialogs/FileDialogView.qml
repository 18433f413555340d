// A file dialog in the shared look, drawn over the window it belongs to: the save dialog ("文件名") and the
// folder chooser ("文件夹"). From the top: the title, the path bar (up one level, then a crumb per folder down
// to the one shown), the folder's entries (Qt Quick's folder model: folders first, files too in a save
// dialog, or what the list cannot show: a folder being read, or one that cannot be read), the field, a problem
// line (also why a file cannot be saved to), and "取消" beside the accept button. A click picks an entry, a double
// click opens a folder (or saves over a file). Before an existing file is replaced, the question covers the
// dialog, with the caller's warning on that file (in amber) when it has one. Escape answers the question with
// "取消", or cancels the dialog. FileDialogModel decides what each action does; the dialog ends with the
// model's answer, or with `rejected`.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Qt.labs.folderlistmodel
import Tavix
import Tavix.Editor
import Tavix.Look as Look

Popup {
    id: dialog

    // Made and begun by the caller: the folder model is given the first folder shown from the start.
    required property FileDialogModel chooser
    property string title
    property string acceptLabel
    signal rejected

    // The destructive button's red, as the page's alerts have it.
    readonly property color destructive: "#ff453a"

    objectName: "fileDialog"
    anchors.centerIn: parent
    width: Math.min(640, parent ? parent.width - 40 : 640)
    height: Math.min(470, parent ? parent.height - 40 : 470)
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    padding: 0

    onOpened: {
        field.forceActiveFocus();
        field.select(0, chooser.baseNameLength);
    }

    // The name back in the field after a typed folder: selected as at the start, so typing replaces it.
    Connections {
        target: dialog.chooser
        function onNameRestored() {
            field.select(0, dialog.chooser.baseNameLength);
        }
    }

    background: Rectangle {
        radius: 12
        color: Look.Palette.card
        border.color: Look.Palette.lineHover
    }
    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.45)
    }

    contentItem: FocusScope {
        Keys.onEscapePressed: chooser.askingToReplace ? chooser.keep() : dialog.rejected()

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 10

            PlainLabel {
                objectName: "dialogTitle"
                text: dialog.title
                elide: Text.ElideRight
                font: Look.Fonts.font(13, Look.Fonts.Semibold)
                color: Look.Palette.text1
                Layout.fillWidth: true
            }

            // The path bar.
            RowLayout {
                spacing: 6
                Layout.fillWidth: true

                PlainButton {
                    objectName: "upButton"
                    enabled: chooser.canGoUp
                    help: "上一级"
                    padding: 4
                    onClicked: chooser.goUp()
                    contentItem: TintedIcon {
                        name: "arrow-up"
                        size: 12
                        color: Look.Palette.text2
                    }
                    background: Rectangle {
                        radius: 6
                        color: parent.hovered ? Look.Palette.hoverFill : "transparent"
                        border.color: Look.Palette.line
                    }
                }
                ListView {
                    id: crumbs
                    objectName: "pathBar"
                    readonly property string shownFolder: chooser.folder
                    orientation: ListView.Horizontal
                    clip: true
                    spacing: 2
                    boundsBehavior: Flickable.StopAtBounds
                    model: chooser.crumbs
                    implicitHeight: 24
                    Layout.fillWidth: true
                    // The folder shown is the last crumb: it stays in view.
                    onCountChanged: positionViewAtEnd()
                    onWidthChanged: positionViewAtEnd()

                    delegate: Row {
                        id: crumb

                        required property var modelData
                        required property int index

                        height: crumbs.height
                        spacing: 2

                        TintedIcon {
                            visible: crumb.index > 1
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron-right"
                            size: 8
                            color: Look.Palette.text4
                        }
                        PlainButton {
                            objectName: "crumb:" + crumb.modelData.name
                            anchors.verticalCenter: parent.verticalCenter
                            leftPadding: 6
                            rightPadding: 6
                            topPadding: 3
                            bottomPadding: 3
                            onClicked: chooser.goTo(crumb.modelData.path)
                            contentItem: PlainLabel {
                                text: crumb.modelData.name
                                font: Look.Fonts.font(11.5)
                                color: crumb.index === crumbs.count - 1 ? Look.Palette.text1 : Look.Palette.text3
                            }
                            background: Rectangle {
                                radius: 5
                                color: parent.hovered ? Look.Palette.hoverFill : "transparent"
                            }
                        }
                    }
                }
            }

            // The folder's entries.
            Rectangle {
                radius: 8
                color: Look.Palette.well
                border.color: Look.Palette.line
                Layout.fillWidth: true
                Layout.fillHeight: true

                ListView {
                    id: entries
                    objectName: "entries"
                    anchors.fill: parent
                    anchors.margins: 4
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {}
                    model: FolderListModel {
                        folder: chooser.folderUrl
                        onStatusChanged: chooser.listing = status === FolderListModel.Loading
                        showDirsFirst: true
                        showDotAndDotDot: false
                        showHidden: false
                        showFiles: chooser.listsFiles
                        sortCaseSensitive: false
                    }

                    delegate: Rectangle {
                        id: entry

                        required property string fileName
                        required property string filePath
                        required property bool fileIsDir

                        readonly property bool picked: chooser.picked === filePath

                        objectName: "entry:" + fileName
                        width: ListView.view.width
                        height: 28
                        radius: 6
                        color: picked ? Qt.rgba(Look.Palette.accent.r, Look.Palette.accent.g, Look.Palette.accent.b, 0.16)
                                      : pointer.containsMouse ? Look.Palette.hoverFill : "transparent"

                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 8
                            anchors.rightMargin: 8
                            spacing: 8

                            TintedIcon {
                                name: entry.fileIsDir ? "folder" : "document"
                                size: 14
                                color: entry.fileIsDir ? Look.Palette.accent : Look.Palette.text3
                            }
                            PlainLabel {
                                text: entry.fileName
                                elide: Text.ElideMiddle
                                font: Look.Fonts.font(12)
                                color: entry.fileIsDir || entry.picked ? Look.Palette.text1 : Look.Palette.text2
                                Layout.fillWidth: true
                            }
                            TintedIcon {
                                visible: entry.fileIsDir
                                name: "chevron-right"
                                size: 9
                                color: Look.Palette.text4
                            }
                        }
                        MouseArea {
                            id: pointer
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: chooser.pick(entry.filePath, entry.fileIsDir)
                            onDoubleClicked: chooser.openEntry(entry.filePath, entry.fileIsDir)
                        }
                    }
                }
                PlainLabel {
                    objectName: "emptyFolder"
                    anchors.centerIn: parent
                    visible: entries.count === 0
                    text: chooser.emptyListText
                    font: Look.Fonts.font(11.5)
                    color: Look.Palette.text4
                }
            }

            // The field.
            RowLayout {
                spacing: 10
                Layout.fillWidth: true

                PlainLabel {
                    text: chooser.fieldLabel
                    font: Look.Fonts.font(12)
                    color: Look.Palette.text2
                }
                TextField {
                    id: field
                    objectName: "nameField"
                    text: chooser.text
                    focus: true
                    selectByMouse: true
                    font: Look.Fonts.font(12)
                    color: Look.Palette.text1
                    selectionColor: Qt.rgba(Look.Palette.accent.r, Look.Palette.accent.g, Look.Palette.accent.b, 0.45)
                    selectedTextColor: Look.Palette.text1
                    placeholderTextColor: Look.Palette.text4
                    leftPadding: 8
                    rightPadding: 8
                    topPadding: 5
                    bottomPadding: 5
                    onTextEdited: chooser.text = text
                    onAccepted: chooser.enter()
                    Layout.fillWidth: true

                    background: Rectangle {
                        radius: 6
                        color: Look.Palette.well
                        border.color: field.activeFocus ? Look.Palette.accent : Look.Palette.lineHover
                    }
                }
            }
            PlainLabel {
                objectName: "problem"
                visible: text !== ""
                text: chooser.problem
                wrapMode: Text.WrapAnywhere
                font: Look.Fonts.font(11)
                color: Look.Palette.warn
                Layout.fillWidth: true
            }

            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                Item {
                    Layout.fillWidth: true
                }
                DialogButton {
                    objectName: "cancelButton"
                    text: "取消"
                    onClicked: dialog.rejected()
                }
                DialogButton {
                    objectName: "acceptButton"
                    text: dialog.acceptLabel
                    primary: true
                    enabled: chooser.canAccept
                    onClicked: chooser.accept()
                }
            }
        }

        // The question before an existing file is replaced, over the whole dialog.
        Rectangle {
            objectName: "replaceQuestion"
            anchors.fill: parent
            radius: 12
            visible: chooser.askingToReplace
            color: Qt.rgba(0, 0, 0, 0.5)

            MouseArea {
                anchors.fill: parent  // the dialog below takes no clicks meanwhile
            }
            Rectangle {
                anchors.centerIn: parent
                width: Math.min(360, parent.width - 40)
                height: question.implicitHeight + 36
                radius: 12
                color: Look.Palette.chip
                border.color: Look.Palette.lineHover

                ColumnLayout {
                    id: question
                    anchors.fill: parent
                    anchors.margins: 18
                    spacing: 10

                    PlainLabel {
                        objectName: "replaceTitle"
                        text: chooser.replaceQuestion
                        wrapMode: Text.WrapAnywhere
                        font: Look.Fonts.font(13, Look.Fonts.Semibold)
                        color: Look.Palette.text1
                        Layout.fillWidth: true
                    }
                    PlainLabel {
                        text: chooser.replaceDetail
                        wrapMode: Text.WrapAnywhere
                        font: Look.Fonts.font(11.5)
                        color: Look.Palette.text2
                        Layout.fillWidth: true
                    }
                    PlainLabel {
                        objectName: "replaceWarning"
                        visible: text !== ""
                        text: chooser.replaceWarning
                        wrapMode: Text.Wrap  // a sentence: never a line that begins with its punctuation
                        font: Look.Fonts.font(11.5)
                        color: Look.Palette.warn
                        Layout.fillWidth: true
                    }
                    RowLayout {
                        spacing: 8
                        Layout.topMargin: 6

                        Item {
                            Layout.fillWidth: true
                        }
                        DialogButton {
                            objectName: "keepButton"
                            text: "取消"
                            onClicked: chooser.keep()
                        }
                        DialogButton {
                            objectName: "replaceButton"
                            text: "替换"
                            textColor: dialog.destructive
                            onClicked: chooser.replace()
                        }
                    }
                }
            }
        }
    }

    component DialogButton: PlainButton {
        id: button

        property bool primary: false
        property color textColor: primary ? "black" : Look.Palette.text1

        leftPadding: 16
        rightPadding: 16
        topPadding: 5
        bottomPadding: 5

        contentItem: PlainLabel {
            text: button.text
            horizontalAlignment: Text.AlignHCenter
            font: Look.Fonts.font(12, Look.Fonts.Medium)
            color: button.textColor
        }
        background: Rectangle {
            implicitWidth: 72
            radius: 6
            color: button.primary ? EditorLook.exportButton : button.hovered ? Look.Palette.hoverFill : "transparent"
            border.width: button.primary ? 0 : 1
            border.color: Look.Palette.line
        }
    }
}
