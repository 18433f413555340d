// A page tab of the top bar: the page's name, dark on a light pill for the current page, grey otherwise.
import QtQuick
import Tavix.Look as Look

Item {
    id: tab

    property string text
    property bool current: false
    signal clicked

    implicitWidth: label.implicitWidth + 26
    implicitHeight: label.implicitHeight + 8

    Rectangle {
        anchors.fill: parent
        radius: 7
        color: tab.current ? Qt.rgba(0.96, 0.96, 0.96, 1) : "transparent"
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: tab.text
        textFormat: Text.PlainText
        font: Look.Fonts.font(12, tab.current ? Look.Fonts.Medium : Look.Fonts.Regular)
        color: tab.current ? "black" : Qt.rgba(0.639, 0.639, 0.639, 1)
    }
    TapHandler {
        onTapped: tab.clicked()
    }
}
