// The library page: the header, a hairline, then the recordings of the library folder as a grid of cards
// (made lazily as they scroll into view), or the empty state. Right-clicking a card offers its menu; moving
// a recording to the trash asks first. The page rescans the library each time it is shown.
//
// Its host gives it the application's shared objects and what to do once a recording is open in the editor:
//     LibraryPage { library: theLibrary; controller: thePreviewController; openEditor: () => showEditPage() }
// The engine must have been prepared with prepareLibraryPage (src/app/library/LibraryPageSetup.h).
import QtQuick
import QtQuick.Controls.Basic
import Tavix
import Tavix.App
import Tavix.Look as Look

Rectangle {
    id: page

    required property QtObject library     // the shared RecordingLibrary
    required property QtObject controller  // the shared PreviewController
    required property var openEditor       // called after a recording was handed to the editor

    color: LibraryPalette.bg

    LibraryView {
        id: libraryView
        objectName: "libraryView"
        library: page.library
        controller: page.controller
        pageWidth: page.width
        onOpenedInEditor: page.openEditor()
    }

    onVisibleChanged: {
        if (visible)
            libraryView.refresh();
    }
    Component.onCompleted: {
        if (visible)
            libraryView.refresh();
    }

    LibraryHeader {
        id: header
        objectName: "libraryHeader"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        view: libraryView
    }
    Rectangle {
        id: divider
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: LibraryPalette.border
    }

    Item {
        anchors.top: divider.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        LibraryEmptyState {
            objectName: "emptyState"
            anchors.fill: parent
            visible: !libraryView.hasItems
            rootPath: libraryView.rootPath
        }

        GridView {
            id: grid
            objectName: "libraryGrid"
            anchors.fill: parent
            visible: libraryView.hasItems
            clip: true
            model: libraryView.cards
            boundsBehavior: Flickable.StopAtBounds
            // The grid's padding is 16 pt; each cell carries the 14-pt gap after its card.
            topMargin: 16
            bottomMargin: 2
            leftMargin: libraryView.gridLeftMargin
            rightMargin: libraryView.gridRightMargin
            cellWidth: libraryView.cellWidth
            cellHeight: cardHeight.implicitHeight + 14

            ScrollBar.vertical: ScrollBar {
                objectName: "gridScrollBar"
            }

            delegate: LibraryCard {
                objectName: "card " + url
                width: libraryView.cardWidth
                view: libraryView
                onMenuRequested: cardMenu.show(url)
            }
        }

        // Every card of a row is as tall as the tallest a card gets: one with the interruption note when
        // any recording has it. This one is never shown; it only measures.
        LibraryCard {
            id: cardHeight
            visible: false
            width: libraryView.cardWidth
            view: libraryView
            url: ""
            thumbnail: ""
            durationText: "0.0s"
            dateText: "00-00 00:00:00"
            sizeLine: "0×0"
            marksText: "0"
            marksFlagged: false
            clicksText: "0"
            audioSources: []
            interruptionText: libraryView.cards.anyInterrupted ? "录制被中断" : ""
            cameraModeText: "放大"
            openInEditor: false
            hovered: false
        }
    }

    LibraryCardMenu {
        id: cardMenu
        objectName: "cardMenu"
        view: libraryView
    }
    TrashConfirmation {
        objectName: "trashConfirmation"
        view: libraryView
    }
}
