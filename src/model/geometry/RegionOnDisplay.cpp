/*
 * Moves a region between global screen space and a place on its display. regionOnDisplay measures
 * it from its display frame's top left, y down, and also keeps where it lies on the X screen.
 * regionScope rebuilds the global rectangle from that display's current frame, or from the kept
 * screen place when the display is gone.
 */
#include "model/geometry/RegionOnDisplay.h"

#include "model/geometry/ScreenSpaces.h"

namespace tavix {

std::optional<RegionOnDisplay> regionOnDisplay(const CaptureScope::Region& region, const std::vector<Screen>& screens) {
    const std::optional<Screen> display = screenForDisplayID(screens, region.displayID);
    if (!display) return std::nullopt;
    const Rect& frame = display->frame;
    // For a frame {0, 0, 1920, 1080} and a region {100, 900, 200, 100}, the region's max y is
    // 1000, so its place on the display is {100, 80, 200, 100}.
    return RegionOnDisplay{
        region.displayID,
        {region.rect.minX() - frame.minX(), frame.maxY() - region.rect.maxY(), region.rect.width, region.rect.height},
        screenPointsFromGlobal(region.rect, screens)};
}

CaptureScope regionScope(const RegionOnDisplay& region, const std::vector<Screen>& screens) {
    const std::optional<Screen> display = screenForDisplayID(screens, region.displayID);
    // The display has gone, so the region goes back to where it was picked on the screen, still
    // under its old display ID.
    if (!display) return CaptureScope::region(region.displayID, globalFromScreenPoints(region.onScreen, screens));
    const Rect& frame = display->frame;
    const Rect& place = region.onDisplay;
    return CaptureScope::region(
        region.displayID, {frame.minX() + place.x, frame.maxY() - place.y - place.height, place.width, place.height});
}

}  // namespace tavix
