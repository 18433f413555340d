// The colours the timeline's canvases draw with (beside the page's TimelineLook values): the ruler's ticks
// and labels and the marker lane's unlinked clicks and zoom-out marks. Greys are sRGB (g, g, g), opaque.
// Thread: any.
#pragma once

#include <QColor>

namespace tavix::lanecolors {

inline QColor grey(float white) { return QColor::fromRgbF(white, white, white); }

inline QColor tick() { return grey(0.22f); }
inline QColor tickLabel() { return grey(0.38f); }
inline QColor unlinkedClick() { return grey(0.42f); }
inline QColor zoomOutMark() { return grey(0.55f); }

}  // namespace tavix::lanecolors
