/*
 * Works out the screen area that a fixed-size window-capture buffer stands for, and maps screen
 * points to 0..1 across a capture rectangle. fittedWindowRect takes its shrink factor from
 * fittedWindowScale.
 */
#include "model/geometry/CaptureArea.h"

#include <algorithm>

namespace tavix {
namespace {

// How far outside the captured rectangle a pointer may be and still count as on its edge
// (positions and frames carry rounding from pixel to point conversion).
constexpr double kEdgeTolerance = 0.001;

}  // namespace

double fittedWindowScale(const Size& windowPoints, const Size& bufferPoints) {
    if (windowPoints.width <= 0 || windowPoints.height <= 0 || bufferPoints.width <= 0 || bufferPoints.height <= 0)
        return 1.0;
    return std::min({bufferPoints.width / windowPoints.width, bufferPoints.height / windowPoints.height, 1.0});
}

Rect fittedWindowRect(const Rect& windowFrame, const Size& bufferPoints) {
    if (windowFrame.width <= 0 || windowFrame.height <= 0 || bufferPoints.width <= 0 || bufferPoints.height <= 0)
        return windowFrame;
    const double scale = fittedWindowScale({windowFrame.width, windowFrame.height}, bufferPoints);
    const double width = bufferPoints.width / scale;
    const double height = bufferPoints.height / scale;
    // Screen y points up, so the window's top edge is maxY and the area hangs down from it. For
    // example, a 800x600 buffer with a 1600x900 window gives scale 0.5 and an area of 1600x1200.
    return {windowFrame.minX(), windowFrame.maxY() - height, width, height};
}

std::optional<Point> normalizedPoint(const Point& point, const Rect& captureRect) {
    if (captureRect.width <= 0 || captureRect.height <= 0) return std::nullopt;
    const double nx = (point.x - captureRect.minX()) / captureRect.width;
    // Flipped because screen y points up while the result's y points down.
    const double ny = 1.0 - (point.y - captureRect.minY()) / captureRect.height;
    const auto within = [](double v) { return v >= -kEdgeTolerance && v <= 1.0 + kEdgeTolerance; };
    if (!within(nx) || !within(ny)) return std::nullopt;
    return Point{std::clamp(nx, 0.0, 1.0), std::clamp(ny, 0.0, 1.0)};
}

}  // namespace tavix
