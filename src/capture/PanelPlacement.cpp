/*
 * Turns a monitor rectangle into panel frames: usableArea clips the work area to the monitor, and
 * frame sizes a panel in pixels and sets it at one spot of that area.
 */
#include "capture/PanelPlacement.h"

#include <algorithm>
#include <cmath>

namespace tavix {

Rect PanelPlacement::usableArea(const Rect& monitor, const std::optional<Rect>& workArea) {
    if (!workArea) return monitor;
    const double left = std::max(monitor.minX(), workArea->minX());
    const double top = std::max(monitor.minY(), workArea->minY());
    const double right = std::min(monitor.maxX(), workArea->maxX());
    const double bottom = std::min(monitor.maxY(), workArea->maxY());
    // When they do not overlap, the whole monitor is used: a work area on another monitor gives
    // right <= left.
    if (right <= left || bottom <= top) return monitor;
    return {left, top, right - left, bottom - top};
}

Rect PanelPlacement::frame(PanelSpot spot, const Rect& area, double scale) {
    const Size points = spot == PanelSpot::cameraBottomLeft ? kCameraPanelPoints : kRecordingPanelPoints;
    // Sizes are rounded to whole pixels: 340 x 48 points at scale 1.5 gives 510 x 72.
    const double width = std::round(points.width * scale);
    const double height = std::round(points.height * scale);
    switch (spot) {
        case PanelSpot::bottomCentre:
            // Only the centred x is rounded: with area.x 0, width 1920 and a 510-pixel panel, x =
            // round(705) = 705, and y = maxY - 72 - 42.
            return {std::round(area.x + (area.width - width) / 2), area.maxY() - height - kBottomGapPoints * scale,
                    width, height};
        case PanelSpot::demoTopLeft:
            return {area.x + kDemoInsetPoints * scale, area.y + kDemoInsetPoints * scale, width, height};
        case PanelSpot::cameraBottomLeft:
            return {area.x + kCameraInsetPoints * scale, area.maxY() - height - kCameraInsetPoints * scale, width,
                    height};
    }
    // Reached only for a value outside the three spots.
    return {area.x, area.y, width, height};
}

}  // namespace tavix
