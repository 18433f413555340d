// The menu of a segment block's secondary click: "停用"/"启用", "复制", a separator, "删除" (destructive).
// show(block) opens it at the pointer for that block's segment. The page's keys rest while it is open.
import QtQuick
import QtQuick.Controls.Basic
import Tavix
import Tavix.Look as Look

Menu {
    id: menu

    required property Item view
    property string segmentId
    property bool segmentEnabled: true

    function show(block) {
        segmentId = block.segmentId;
        segmentEnabled = block.isEnabled;
        popup();
    }

    topPadding: 4
    bottomPadding: 4
    onOpenedChanged: if (view.page) view.page.setPopupOpen(menu, opened)

    background: Rectangle {
        implicitWidth: 140
        color: Look.Palette.card
        border.color: Look.Palette.lineHover
        radius: 6
    }

    SegmentMenuItem {
        objectName: "segmentMenuToggle"
        view: menu.view
        text: menu.segmentEnabled ? "停用" : "启用"
        onTriggered: menu.view.segmentDrag.menuToggle(menu.segmentId)
    }
    SegmentMenuItem {
        objectName: "segmentMenuDuplicate"
        view: menu.view
        text: "复制"
        onTriggered: menu.view.segmentDrag.menuDuplicate(menu.segmentId)
    }
    MenuSeparator {
        objectName: "segmentMenuSeparator"
        contentItem: Rectangle {
            implicitHeight: 1
            color: Look.Palette.lineHover
        }
    }
    SegmentMenuItem {
        objectName: "segmentMenuDelete"
        view: menu.view
        text: "删除"
        destructive: true
        onTriggered: menu.view.segmentDrag.menuDelete(menu.segmentId)
    }
}
