// A pop-up picker in the small size and the look's colours: the chosen option's text and a chevron in a
// rounded field; a click opens the options as a menu with the chosen one checked, which Escape closes.
// `options` are the texts in order; the caller binds `currentIndex` to the model and writes back in
// onActivated (user choices only).
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tavix
import Tavix.Editor
import Tavix.Look as Look

ComboBox {
    id: picker

    property var options: []
    // The edit page, told while the menu is open so that its keys rest (none outside a page).
    property EditorPageModel page: null

    model: options
    implicitWidth: 88
    implicitHeight: 20
    leftPadding: 8
    rightPadding: 20
    focusPolicy: Qt.NoFocus

    contentItem: PlainLabel {
        text: picker.displayText
        font: Look.Fonts.font(11)
        color: Look.Palette.text1
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: TintedIcon {
        x: picker.width - width - 7
        y: (picker.height - height) / 2
        name: "chevron-down"
        size: 8
        color: Look.Palette.text3
    }
    background: Rectangle {
        radius: 5
        color: picker.hovered || picker.pressed ? Look.Palette.lineHover : Look.Palette.chip
        border.width: 1
        border.color: Look.Palette.lineHover

        Behavior on color {
            HoverColorAnimation {}
        }
    }
    delegate: ItemDelegate {
        id: option

        required property int index
        required property string modelData

        objectName: "option:" + modelData
        width: ListView.view ? ListView.view.width : implicitWidth
        highlighted: picker.highlightedIndex === index
        leftPadding: 10
        rightPadding: 10
        topPadding: 0
        bottomPadding: 0
        contentItem: RowLayout {
            spacing: 6

            PlainLabel {
                text: option.modelData
                font: Look.Fonts.font(12)
                color: option.highlighted ? Look.Palette.text1 : Look.Palette.text2
                Layout.fillWidth: true
            }
            TintedIcon {
                visible: picker.currentIndex === option.index
                name: "checkmark"
                size: 11
                color: Look.Palette.accent
            }
        }
        background: MenuHighlight {
            highlighted: option.highlighted
        }
    }
    popup: Popup {
        objectName: "options"
        // The field never takes the focus, so the list takes it: Escape closes a popup that has it.
        focus: true
        onOpenedChanged: if (picker.page) picker.page.setPopupOpen(this, opened)
        // Under the field, flush with its right edge: the pickers sit at the right of the column, so the
        // wider menu opens towards the column rather than past the window's edge.
        x: picker.width - width
        y: picker.height + 2
        width: Math.max(picker.width, 110)
        margins: 4
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
        topPadding: 4
        bottomPadding: 4
        leftPadding: 0
        rightPadding: 0

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: picker.popup.visible ? picker.delegateModel : null
            currentIndex: picker.highlightedIndex
            interactive: false
        }
        background: Rectangle {
            color: Look.Palette.card
            border.color: Look.Palette.lineHover
            radius: 6
        }
    }
}
