// The header bar's recordings menu: a borderless button naming the open recording ("未打开" while none is),
// which opens a menu of the library's recordings, newest first, the open one checked. Choosing one opens it
// (the open one again too) and clears the selected segment.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavix
import Tavix.Look as Look

PlainButton {
    id: button

    required property Item view  // the EditorView, which holds this part
    readonly property var page: view.page

    onClicked: menu.popup(button, 0, button.height + 2)

    contentItem: Row {
        spacing: 5

        Text {
            objectName: "recordingName"
            anchors.verticalCenter: parent.verticalCenter
            text: button.page.recordingName
            font: Look.Fonts.mono(11.5)
            color: button.view.t1
        }
        TintedIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-down"
            size: 9
            color: button.view.t3
        }
    }

    Menu {
        id: menu
        objectName: "recordingsMenuPopup"
        topPadding: 4
        bottomPadding: 4
        // The page's keys rest while the menu is open.
        onOpenedChanged: button.page.setPopupOpen(menu, opened)

        background: Rectangle {
            implicitWidth: 200
            color: Look.Palette.card
            border.color: Look.Palette.lineHover
            radius: 6
        }

        Instantiator {
            model: button.page.recordingItems
            delegate: MenuItem {
                id: item

                required property var modelData

                objectName: "recording:" + modelData.name
                onTriggered: {
                    // Closed first: opening the recording rebuilds the items, this one too, and a menu
                    // whose item goes while it tells of its choice would stay open, holding the page's keys.
                    menu.close();
                    button.page.chooseRecording(modelData.path);
                }

                contentItem: RowLayout {
                    spacing: 8

                    Text {
                        text: item.modelData.name
                        font: Look.Fonts.font(12.5)
                        color: item.highlighted ? Look.Palette.text1 : button.view.t2
                        Layout.fillWidth: true
                    }
                    TintedIcon {
                        objectName: "checkmark"
                        visible: item.modelData.isOpen
                        name: "checkmark"
                        size: 13
                        color: Look.Palette.accent
                    }
                }
                background: MenuHighlight {
                    highlighted: item.highlighted
                }
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
        MenuItem {
            // Last in the menu, and there only while the library is empty.
            objectName: "noRecordings"
            enabled: false
            visible: button.page.recordingItems.length === 0
            height: visible ? implicitHeight : 0
            contentItem: Text {
                text: "还没有录制"
                font: Look.Fonts.font(12.5)
                color: button.view.t3
            }
            background: Item {}
        }
    }
}
