// One row of the scope section's window list: the application's name, the window's title on one line and
// its size in points, lighter under the pointer.
import QtQuick
import QtQuick.Layouts
import Tavix
import Tavix.Look as Look

HoverLift {
    id: row

    property string appName
    property string title
    property string sizeText
    signal clicked

    radius: 5
    idle: "transparent"
    active: Look.Palette.hoverFill
    implicitHeight: button.implicitHeight

    PlainButton {
        id: button
        anchors.fill: parent
        leftPadding: 11
        rightPadding: 11
        topPadding: 5
        bottomPadding: 5
        onClicked: row.clicked()

        contentItem: RowLayout {
            spacing: 6

            PlainLabel {
                text: row.appName
                font: Look.Fonts.font(10.5)
                color: Look.Palette.text2
            }
            PlainLabel {
                Layout.fillWidth: true
                text: row.title
                font: Look.Fonts.font(10.5)
                color: Look.Palette.text4
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            PlainLabel {
                text: row.sizeText
                font: Look.Fonts.font(9.5, Look.Fonts.Medium)
                color: Look.Palette.text5
            }
        }
    }
}
