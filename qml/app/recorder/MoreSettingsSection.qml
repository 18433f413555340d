// The recording page's last section, "更多设置": a header that opens and closes it (the chevron turns, the
// content grows with Motion.spring) over three blocks: the save location (what its buttons have to tell shows
// below them, in amber), the zoom-mark shortcuts with the last start's hot-key warning, and the key-metadata
// switch. MoreSettingsView decides what the blocks show; the mark shortcuts are read and written on the shared
// ShortcutSettings. Whether the section is open is the page's (pageState.showAdvanced), closed at each page
// build.
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.App
import Tavix.Look as Look

Column {
    id: section

    required property QtObject pageState
    required property QtObject session
    required property QtObject shortcuts
    required property QtObject permissions
    required property QtObject toggles
    // The recording library; the shared one when none is given.
    property QtObject library: null

    readonly property bool open: pageState.showAdvanced
    readonly property MoreSettingsView view: MoreSettingsView {
        objectName: "moreSettingsView"
        library: section.library
        session: section.session
        permissions: section.permissions
        toggles: section.toggles
        rootPathWidth: rootPath.width
    }
    readonly property bool marksOn: shortcuts.manualMarksEnabled
    // Opening and closing move with the spring; lines coming and going inside the open content do not.
    property bool springing: false

    width: parent ? parent.width : implicitWidth
    spacing: 7

    PlainButton {
        objectName: "moreSettingsHeader"
        width: parent.width
        onClicked: {
            section.springing = true;
            section.pageState.showAdvanced = !section.pageState.showAdvanced;
        }

        contentItem: RowLayout {
            spacing: 6

            PlainLabel {
                objectName: "moreSettingsTitle"
                text: "更多设置"
                font: Look.Fonts.font(12.5, Look.Fonts.Medium)
                color: Look.Palette.text2
            }
            TintedIcon {
                objectName: "moreSettingsChevron"
                name: "chevron-down"
                size: 9
                rotation: section.open ? 0 : -90
                color: Look.Palette.text5

                Behavior on rotation {
                    LayoutAnimation {}
                }
            }
            Item {
                Layout.fillWidth: true
            }
        }
    }

    Item {
        id: contentBox
        objectName: "moreSettingsContent"
        width: parent.width
        height: section.open ? content.height + 2 : 0
        opacity: section.open ? 1 : 0
        visible: height > 0
        clip: true

        Behavior on height {
            enabled: section.springing
            LayoutAnimation {
                onRunningChanged: if (!running) section.springing = false
            }
        }
        Behavior on opacity {
            LayoutAnimation {}
        }

        Column {
            id: content
            y: 2
            width: parent.width
            spacing: 11

            Column {
                objectName: "saveLocationBlock"
                width: parent.width
                spacing: 4

                PlainLabel {
                    text: "保存位置"
                    font: Look.Fonts.font(11.5)
                    color: Look.Palette.text3
                }
                PlainLabel {
                    id: rootPath
                    objectName: "rootPath"
                    width: parent.width
                    text: section.view.shownRootPath
                    font: Look.Fonts.font(10.5)
                    color: Look.Palette.text4
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: 2
                }
                Row {
                    objectName: "saveLocationButtons"
                    spacing: 6
                    enabled: section.view.saveLocationEnabled

                    SmallButton {
                        objectName: "chooseRootButton"
                        label: "更换…"
                        onClicked: section.view.chooseRoot()
                    }
                    SmallButton {
                        objectName: "resetRootButton"
                        label: "恢复默认"
                        visible: !section.view.isDefaultRoot
                        onClicked: section.view.resetRoot()
                    }
                    SmallButton {
                        objectName: "revealRootButton"
                        label: "在文件管理器中打开"
                        onClicked: section.view.revealRoot()
                    }
                }
                PlainLabel {
                    objectName: "saveLocationNotice"
                    width: parent.width
                    visible: text !== ""
                    text: section.view.notice
                    font: Look.Fonts.font(10.5)
                    color: Look.Palette.warn
                    wrapMode: Text.WrapAnywhere
                }
            }

            Column {
                objectName: "markShortcutBlock"
                width: parent.width
                spacing: 7

                RowLayout {
                    width: parent.width

                    PlainLabel {
                        text: "手动镜头标记"
                        font: Look.Fonts.font(11.5)
                        color: Look.Palette.text3
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    MiniSwitch {
                        objectName: "manualMarksSwitch"
                        checked: section.marksOn
                        onToggled: section.shortcuts.manualMarksEnabled = checked
                    }
                }
                ShortcutRecorder {
                    objectName: "zoomInRecorder"
                    width: parent.width
                    visible: section.marksOn
                    label: "放大标记"
                    shortcut: section.shortcuts.zoomIn
                    conflictsWith: section.shortcuts.zoomOut
                    onRecorded: shortcut => section.shortcuts.zoomIn = shortcut
                }
                ShortcutRecorder {
                    objectName: "zoomOutRecorder"
                    width: parent.width
                    visible: section.marksOn
                    label: "还原标记"
                    shortcut: section.shortcuts.zoomOut
                    conflictsWith: section.shortcuts.zoomIn
                    onRecorded: shortcut => section.shortcuts.zoomOut = shortcut
                }
                PlainLabel {
                    objectName: "markHint"
                    width: parent.width
                    visible: section.marksOn
                    text: "放大键推向光标处，还原键拉回整屏。放大状态下再按放大键 = 平移到新位置。"
                    font: Look.Fonts.font(10.5)
                    color: Look.Palette.text4
                    wrapMode: Text.Wrap
                }
                SmallButton {
                    objectName: "resetShortcutsButton"
                    visible: section.marksOn
                    label: "恢复默认快捷键"
                    onClicked: section.shortcuts.resetToDefaults()
                }
                PlainLabel {
                    objectName: "hotkeyWarning"
                    width: parent.width
                    visible: text !== ""
                    text: section.view.hotkeyWarning
                    font: Look.Fonts.font(10.5)
                    color: Look.Palette.warn
                    wrapMode: Text.Wrap
                }
            }

            RowLayout {
                objectName: "keyMetadataRow"
                width: parent.width

                PlainLabel {
                    objectName: "keyMetadataLabel"
                    text: "采集按键元数据"
                    font: Look.Fonts.font(11.5)
                    color: section.view.keyMetadataAvailable ? Look.Palette.text3 : Look.Palette.text4
                }
                Item {
                    Layout.fillWidth: true
                }
                MiniSwitch {
                    objectName: "keyMetadataSwitch"
                    enabled: section.view.keyMetadataAvailable
                    opacity: enabled ? 1 : 0.45
                    checked: section.view.keyMetadataOn
                    onToggled: section.view.setKeyMetadata(checked)
                }
            }
        }
    }
}
