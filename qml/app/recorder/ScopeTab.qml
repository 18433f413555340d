// One tab of the scope section: the kind's icon (17 pt) over its name (10.5 pt), sky and bright when
// `selected`, grey otherwise, on the selectable fill of radius 10, with the hover shine while enabled.
import QtQuick
import Tavix
import Tavix.Look as Look

SweepShine {
    id: tab

    property string label
    property string iconName
    property bool selected: false
    signal clicked

    radius: 10
    active: tab.enabled
    implicitHeight: button.implicitHeight

    SelectableFill {
        anchors.fill: parent
        radius: 10
        selected: tab.selected
    }
    PlainButton {
        id: button
        objectName: "scopeTabButton"
        anchors.fill: parent
        topPadding: 11
        bottomPadding: 11
        onClicked: tab.clicked()

        contentItem: Column {
            spacing: 6

            TintedIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: tab.iconName
                size: 17
                color: tab.selected ? Look.Palette.accent : Look.Palette.text3
            }
            PlainLabel {
                anchors.horizontalCenter: parent.horizontalCenter
                text: tab.label
                font: Look.Fonts.font(10.5)
                color: tab.selected ? Look.Palette.text1 : Look.Palette.text3
            }
        }
    }
}
