// A number animation with Motion.hover (ease-out, 0.16 s), for the hover feedback of any view:
//     Behavior on opacity { HoverAnimation {} }
import QtQuick
import Tavix.Look as Look

NumberAnimation {
    duration: Look.Motion.hover.duration
    easing: Look.Motion.hover.easing
}
