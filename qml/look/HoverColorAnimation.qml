// A colour animation with Motion.hover (ease-out, 0.16 s), for the hover feedback of any view:
//     Behavior on border.color { HoverColorAnimation {} }
import QtQuick
import Tavix.Look as Look

ColorAnimation {
    duration: Look.Motion.hover.duration
    easing: Look.Motion.hover.easing
}
