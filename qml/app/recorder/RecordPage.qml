// The recording page: a scrolling column of settings (the screen-recording banner while the screen cannot be
// recorded, then the scope, camera-mode, capture-toggle and more-settings sections) over a hairline and the
// bottom bar with the status, the start/stop button and what is still missing. `recorder` (RecorderView)
// decides everything shown here and runs the start/stop flow; the page lays it out. Each time the page
// comes on screen it tells the recorder (permissions are read again, "--auto-record" runs).
import QtQuick
import QtQuick.Controls
import Tavix
import Tavix.Look as Look

Rectangle {
    id: page

    required property QtObject recorder
    required property QtObject permissions
    required property QtObject session
    required property QtObject shortcuts
    required property QtObject scopeSel
    required property QtObject toggles

    // The page's own flags (window list open, more settings open), false at each build.
    readonly property RecordPageState pageState: RecordPageState {}

    color: Look.Palette.well

    onVisibleChanged: if (visible) page.recorder.pageAppeared()
    Component.onCompleted: if (visible) page.recorder.pageAppeared()

    Flickable {
        id: scroller
        objectName: "recordPageScroller"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: divider.top }
        contentWidth: width
        contentHeight: sections.height + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: sections
            objectName: "recordPageSections"
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 16

            PermissionBanner {
                objectName: "permissionBanner"
                width: parent.width
                visible: page.recorder.showsPermissionBanner
                onRequestAccess: page.recorder.requestScreenCapture()
                onRelaunch: page.recorder.relaunch()
            }
            Item {
                objectName: "scopeSectionSlot"
                width: parent.width
                height: childrenRect.height
                RecordScopeSection {
                    width: parent.width
                    scopeSel: page.scopeSel
                    session: page.session
                }
            }
            Item {
                objectName: "cameraModeSectionSlot"
                width: parent.width
                height: childrenRect.height
                CameraModeSection {
                    width: parent.width
                    session: page.session
                    cameraModeRaw: page.recorder.cameraMode.raw
                    onCameraModeChosen: raw => page.recorder.cameraMode.raw = raw
                }
            }
            Item {
                objectName: "captureTogglesSectionSlot"
                width: parent.width
                height: childrenRect.height
                CaptureTogglesSection {
                    width: parent.width
                    toggles: page.toggles
                    permissions: page.permissions
                }
            }
            Item {
                objectName: "moreSettingsSectionSlot"
                width: parent.width
                height: childrenRect.height
                MoreSettingsSection {
                    pageState: page.pageState
                    session: page.session
                    shortcuts: page.shortcuts
                    permissions: page.permissions
                    toggles: page.toggles
                }
            }
        }
    }

    Rectangle {
        id: divider
        anchors { left: parent.left; right: parent.right; bottom: bottomBar.top }
        height: 1
        color: Look.Palette.line
    }

    StartBar {
        id: bottomBar
        objectName: "startBar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        bar: page.recorder.bar
        onToggleRecording: page.recorder.startRecording()
    }
}
