// The recording page's scope section "录哪儿": three tabs choose the whole display, a window or a region;
// below them the window kind shows the window picker (a header that opens the list of windows, at most
// 160 pt high) and the region kind the picked region's size with a button to drag out a new one.
// ScopeSectionModel decides everything; the choice lives in the shared ScopeSelection.
// The engine must have been prepared with prepareRecordSections (src/app/recorder/RecordSectionsSetup.h).
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavix
import Tavix.App
import Tavix.Look as Look

Column {
    id: section

    required property QtObject scopeSel  // the shared ScopeSelection
    required property QtObject session   // the shared RecordingSession
    readonly property alias model: scope

    spacing: 7

    ScopeSectionModel {
        id: scope
        objectName: "scopeSectionModel"
        selection: section.scopeSel
        session: section.session
    }

    PlainLabel {
        text: "录哪儿"
        font: Look.Fonts.font(12.5, Look.Fonts.Medium)
        color: Look.Palette.text2
    }

    Row {
        id: tabRow
        width: section.width
        spacing: 7

        Repeater {
            model: scope.tabs

            ScopeTab {
                required property var modelData
                objectName: "scopeTab_" + modelData.raw
                width: (tabRow.width - tabRow.spacing * 2) / 3
                label: modelData.raw
                iconName: modelData.icon
                selected: scope.kind === modelData.raw
                enabled: scope.tabsEnabled
                onClicked: scope.selectScopeKind(modelData.raw)
            }
        }
    }

    Column {
        objectName: "windowPicker"
        visible: scope.kind === "窗口"
        width: section.width
        spacing: 5

        PlainButton {
            objectName: "windowPickerHeader"
            width: parent.width
            leftPadding: 11
            rightPadding: 11
            topPadding: 7
            bottomPadding: 7
            onClicked: scope.toggleWindowList()

            background: Rectangle {
                radius: 7
                color: Look.Palette.card
            }
            contentItem: RowLayout {
                spacing: 7

                PlainLabel {
                    objectName: "windowPickerHeaderText"
                    Layout.fillWidth: true
                    text: scope.headerText
                    font: Look.Fonts.font(11.5)
                    color: scope.headerIsPrompt ? Look.Palette.accent : Look.Palette.text2
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                TintedIcon {
                    objectName: "windowPickerChevron"
                    name: "chevron-down"
                    size: 9
                    color: Look.Palette.text5
                    rotation: scope.chevronDegrees

                    Behavior on rotation {
                        enabled: scope.listAnimates
                        LayoutAnimation {}
                    }
                }
            }
        }

        Rectangle {
            id: listArea
            objectName: "windowList"
            width: parent.width
            radius: 7
            color: Look.Palette.card
            clip: true
            visible: height > 0
            height: scope.showingWindowList ? Math.min(160, rows.implicitHeight) : 0

            Behavior on height {
                enabled: scope.listAnimates
                LayoutAnimation {}
            }

            Flickable {
                anchors.fill: parent
                contentWidth: width
                contentHeight: rows.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: rows
                    width: listArea.width
                    spacing: 1

                    Repeater {
                        model: scope.windows

                        WindowRow {
                            required property var modelData
                            objectName: "windowRow_" + modelData.id
                            width: rows.width
                            appName: modelData.appName
                            title: modelData.title
                            sizeText: modelData.sizeText
                            onClicked: scope.pickWindow(modelData.id)
                        }
                    }
                    PlainLabel {
                        objectName: "noWindowsText"
                        visible: scope.windows.length === 0
                        anchors.horizontalCenter: parent.horizontalCenter
                        padding: 8
                        text: "没有可录的窗口"
                        font: Look.Fonts.font(10.5)
                        color: Look.Palette.text4
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "regionRow"
        visible: scope.kind === "选区"
        width: section.width
        height: regionContent.implicitHeight + 14
        radius: 7
        color: Look.Palette.card

        RowLayout {
            id: regionContent
            anchors { left: parent.left; right: parent.right; leftMargin: 11; rightMargin: 11; verticalCenter: parent.verticalCenter }
            spacing: 7

            PlainLabel {
                objectName: "regionSizeText"
                Layout.fillWidth: true
                text: scope.regionText
                font: scope.regionPicked ? Look.Fonts.mono(11, Look.Fonts.Medium) : Look.Fonts.font(11.5)
                color: scope.regionPicked ? Look.Palette.text2 : Look.Palette.accent
            }
            SmallButton {
                objectName: "regionButton"
                label: scope.regionButtonText
                onClicked: scope.pickRegion()
            }
        }
    }
}
