// A number animation with Motion.spring (response 0.34 s, damping fraction 0.86), for layout changes such as
// an inspector category opening or closing:
//     Behavior on height { LayoutAnimation {} }
import QtQuick
import Tavix.Look as Look

NumberAnimation {
    duration: Look.Motion.spring.duration
    easing: Look.Motion.spring.easing
}
