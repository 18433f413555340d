// Moves a floating panel's window when its background is dragged: through the window manager, or by hand
// when there is none to ask.
import QtQuick

MouseArea {
    property bool manual: false
    property point pressedAt

    onPressed: mouse => {
        pressedAt = Qt.point(mouse.x, mouse.y);
        manual = !Window.window.startSystemMove();
    }
    onPositionChanged: mouse => {
        if (!manual)
            return;
        Window.window.x += mouse.x - pressedAt.x;
        Window.window.y += mouse.y - pressedAt.y;
    }
    onReleased: manual = false
}
