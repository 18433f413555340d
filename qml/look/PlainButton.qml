// A button that draws only what it is given: its `contentItem` inside the padding and an optional
// `background`. Pressed it dims a little; disabled it dims further, unless `dimsWhenDisabled` is off because
// the content shows that state itself. `help` is its tooltip, shown after a short rest of the pointer.
import QtQuick
import Tavix
import QtQuick.Templates as T
import Tavix.Look as Look

T.AbstractButton {
    id: button

    property string help
    property bool dimsWhenDisabled: true

    // The pressed and disabled looks, as opacities of the whole button.
    readonly property real pressedOpacity: 0.6
    readonly property real disabledOpacity: 0.45

    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    padding: 0
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    opacity: !enabled && dimsWhenDisabled ? disabledOpacity : pressed ? pressedOpacity : 1

    HelpTip {
        objectName: "help"
        parent: button
        visible: button.hovered && button.help !== ""
        text: button.help
    }
}
