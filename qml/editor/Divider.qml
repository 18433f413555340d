// A hairline between two rows (or, `vertical`, two columns) of the page, 1 pt thick.
import QtQuick
import Tavix
import QtQuick.Layouts

Rectangle {
    property bool vertical: false

    implicitWidth: 1
    implicitHeight: 1
    Layout.preferredWidth: vertical ? 1 : -1
    Layout.preferredHeight: vertical ? -1 : 1
}
