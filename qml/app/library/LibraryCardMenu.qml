// The menu of a card's secondary click: "打开", "在文件管理器中显示", a separator, "移到回收站" (destructive).
// show(url) opens it at the pointer for that card's package.
import QtQuick
import QtQuick.Controls.Basic
import Tavix.App
import Tavix.Look as Look

Menu {
    id: menu

    required property LibraryView view
    property string packageUrl

    function show(url) {
        packageUrl = url;
        popup();
    }

    padding: 4
    background: Rectangle {
        implicitWidth: 180
        radius: 8
        color: Look.Palette.card
        border.width: 1
        border.color: LibraryPalette.border
    }

    LibraryMenuItem {
        objectName: "menuOpen"
        text: "打开"
        onTriggered: menu.view.open(menu.packageUrl)
    }
    LibraryMenuItem {
        objectName: "menuReveal"
        text: "在文件管理器中显示"
        onTriggered: menu.view.reveal(menu.packageUrl)
    }
    MenuSeparator {
        contentItem: Rectangle {
            implicitHeight: 1
            color: LibraryPalette.border
        }
    }
    LibraryMenuItem {
        objectName: "menuTrash"
        text: "移到回收站"
        destructive: true
        onTriggered: menu.view.requestTrash(menu.packageUrl)
    }
}
