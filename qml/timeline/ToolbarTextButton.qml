// A word as a button in the timeline's toolbar ("停用", "启用", "删除"): its text in 11 pt, no chrome.
import QtQuick
import Tavix
import Tavix.Look as Look

PlainButton {
    id: button

    property color color

    contentItem: Text {
        text: button.text
        font: Look.Fonts.font(11)
        color: button.color
    }
}
