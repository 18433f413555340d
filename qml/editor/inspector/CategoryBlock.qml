// One block of the inspector's accordion: the header button (icon, title, while closed the summary, and a
// chevron that turns down as the block opens) over the category's panel, shown only while the block is open.
// The panel grows and shrinks with Motion.spring and fades in and out with it; the block clips to its
// bounds. Closed blocks lift and shine under the pointer (CardHover, radius 10); the open block stays still.
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Editor
import Tavix.Look as Look

Item {
    id: block

    required property Item view  // the EditorView
    required property InspectorColumnModel accordion
    required property var modelData  // {title, icon, summary, panelUrl}
    readonly property bool isOpen: view.ui.openCategory === modelData.title
    // The panel exists while the block is open and while it closes.
    readonly property bool showsPanel: (isOpen || panelBox.height > 0) && modelData.panelUrl != ""

    // Insets of the panel inside the block.
    readonly property real panelInset: 11

    objectName: "category:" + modelData.title
    implicitHeight: header.implicitHeight + panelBox.height
    Layout.fillWidth: true

    onShowsPanelChanged: loadPanel()
    Component.onCompleted: loadPanel()

    function loadPanel() {
        if (showsPanel)
            panel.setSource(modelData.panelUrl, {"view": view});
        else
            panel.source = "";
    }

    CardHover {
        id: card
        objectName: "card"
        anchors.fill: parent
        radius: 10
        active: !block.isOpen
        clip: true

        PlainButton {
            id: header
            objectName: "header"
            width: parent.width
            leftPadding: 11
            rightPadding: 11
            topPadding: 9
            bottomPadding: 9
            onClicked: block.accordion.toggleCategory(block.modelData.title)

            contentItem: RowLayout {
                spacing: 9

                Item {
                    implicitWidth: 17
                    implicitHeight: 12

                    TintedIcon {
                        objectName: "icon"
                        anchors.centerIn: parent
                        name: block.modelData.icon
                        size: 12
                        color: block.isOpen ? Look.Palette.accent : Look.Palette.text3
                    }
                }
                ColumnLayout {
                    spacing: 1
                    Layout.fillWidth: true

                    PlainLabel {
                        objectName: "title"
                        text: block.modelData.title
                        font: block.isOpen ? Look.Fonts.font(14, Look.Fonts.Semibold)
                                           : Look.Fonts.font(12.5, Look.Fonts.Medium)
                        color: block.isOpen ? Look.Palette.text1 : Look.Palette.text2
                        Layout.fillWidth: true
                    }
                    PlainLabel {
                        objectName: "summary"
                        visible: !block.isOpen
                        text: block.modelData.summary
                        font: Look.Fonts.font(10.5)
                        color: Look.Palette.text4
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                }
                TintedIcon {
                    objectName: "chevron"
                    name: "chevron-down"
                    size: 9
                    rotation: block.isOpen ? 0 : -90
                    color: block.isOpen ? Look.Palette.text3 : Look.Palette.text5

                    Behavior on rotation {
                        LayoutAnimation {}
                    }
                }
            }
        }
        Item {
            id: panelBox
            objectName: "panelBox"
            y: header.height
            width: parent.width
            height: block.isOpen ? panel.height + block.panelInset : 0
            opacity: block.isOpen ? 1 : 0
            clip: true
            // The height is on its way with the spring (read by tests: frames in between depend on the machine).
            readonly property bool growing: growth.running

            Behavior on height {
                LayoutAnimation {
                    id: growth
                }
            }
            Behavior on opacity {
                LayoutAnimation {}
            }

            Loader {
                id: panel
                objectName: "panel"
                x: block.panelInset
                width: parent.width - 2 * block.panelInset
                height: item ? item.implicitHeight : 0  // follows the rows as they come and go
            }
        }
    }
}
