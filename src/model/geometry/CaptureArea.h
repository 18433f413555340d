// The area a capture covers and where a pointer position falls in it.
// Thread: any. Pure functions; rectangles and points in global screen space (points, y up).
#pragma once

#include "model/Geometry.h"

#include <optional>

namespace tavix {

// The screen area that a whole window-capture buffer stands for: the buffer (its size in points was
// fixed when the capture started) holds the window's current content at its top-left corner, scaled
// down when the window grew beyond it and never scaled up. The result shares the window's top-left
// corner. An empty window or buffer gives the window frame unchanged.
Rect fittedWindowRect(const Rect& windowFrame, const Size& bufferPoints);

// The scale s at which a window of this size goes into a window-capture buffer of that size (both in
// points): min(buffer width / window width, buffer height / window height, 1); 1 when either is empty.
// The window's content covers (0, 0, window width × s, window height × s) of the buffer.
double fittedWindowScale(const Size& windowPoints, const Size& bufferPoints);

// The position of a point across a captured rectangle: 0..1, origin at its top left, y down.
// Points within 0.001 of the rectangle outside it are clamped onto the edge; farther ones, and any
// point of an empty rectangle, give nothing.
std::optional<Point> normalizedPoint(const Point& point, const Rect& captureRect);

}  // namespace tavix
