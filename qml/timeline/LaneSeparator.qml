// The faint 1-pt line along the bottom of a lane and of its head: the border colour at half opacity.
import QtQuick

Rectangle {
    required property Item view

    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    height: 1
    color: view.border
    opacity: 0.5
}
