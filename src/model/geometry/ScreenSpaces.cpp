/*
 * Converts between root-window pixels, window-list space, global screen space and points from the
 * X screen's top left. Every conversion measures from the primary monitor. screensOf turns a
 * DesktopLayout into screens with the primary first. The screen-point functions then read the
 * primary's origin and height from the first screen of a list, so they depend on that ordering.
 */
#include "model/geometry/ScreenSpaces.h"

#include <cmath>

namespace tavix {
namespace {

// A scale that is not finite, or is zero or negative, counts as 1, so the divisions below never
// yield infinities or NaN.
double usableScale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1.0; }

// The monitor that counts as primary; nothing without monitors.
const DesktopMonitor* primaryMonitor(const DesktopLayout& layout) {
    for (const DesktopMonitor& monitor : layout.monitors)
        if (monitor.isPrimary) return &monitor;
    // No monitor is marked primary, so the first one stands in; with no monitors this gives null.
    return layout.monitors.empty() ? nullptr : &layout.monitors.front();
}

// Where the primary screen's top left lies on the X screen, in points.
Point primaryOrigin(const std::vector<Screen>& screens) {
    if (screens.empty()) return {};
    const Screen& primary = screens.front();
    const double scale = usableScale(primary.backingScaleFactor);
    // The primary's top left in points, taken from its pixel bounds and its own scale.
    return {primary.pixelBounds.x / scale, primary.pixelBounds.y / scale};
}

Rect primaryPixels(const DesktopLayout& layout) {
    const DesktopMonitor* primary = primaryMonitor(layout);
    return primary ? primary->pixels : Rect{};
}

}  // namespace

Rect windowListRect(const Rect& rootPixels, const DesktopLayout& layout) {
    const double scale = usableScale(layout.backingScale);
    // Measured from the primary's top-left pixel; with the primary at pixel x 1920 and scale 2,
    // root pixel x 2120 becomes 100 points.
    const Rect origin = primaryPixels(layout);
    return {(rootPixels.x - origin.x) / scale, (rootPixels.y - origin.y) / scale, rootPixels.width / scale,
            rootPixels.height / scale};
}

Rect globalFromWindowList(const Rect& windowListRect, double primaryScreenMaxY) {
    return {windowListRect.x, primaryScreenMaxY - windowListRect.y - windowListRect.height, windowListRect.width,
            windowListRect.height};
}

Point globalPointFromRootPixels(const Point& rootPixels, const DesktopLayout& layout) {
    const double scale = usableScale(layout.backingScale);
    const Rect inWindowList = windowListRect({rootPixels.x, rootPixels.y, 0, 0}, layout);
    // A zero-sized rectangle, so the flip gives primaryHeight - y, a point.
    const Rect global = globalFromWindowList(inWindowList, primaryPixels(layout).height / scale);
    return {global.x, global.y};
}

Point rootPixelsFromGlobalPoint(const Point& global, const DesktopLayout& layout) {
    const double scale = usableScale(layout.backingScale);
    const Rect origin = primaryPixels(layout);
    // Undoes globalPointFromRootPixels: global y = primaryHeight - (rootY - originY) / scale,
    // solved for rootY.
    return {global.x * scale + origin.x, (origin.height / scale - global.y) * scale + origin.y};
}

std::vector<Screen> screensOf(const DesktopLayout& layout) {
    const DesktopMonitor* primary = primaryMonitor(layout);
    if (!primary) return {};
    const double scale = usableScale(layout.backingScale);
    // One scale serves every monitor, so the primary's height in points is the flip axis for all
    // of them.
    const double primaryHeight = primary->pixels.height / scale;
    const auto screenOf = [&](const DesktopMonitor& monitor) {
        return Screen{globalFromWindowList(windowListRect(monitor.pixels, layout), primaryHeight), monitor.pixels,
                      monitor.displayID, scale};
    };
    // The primary goes first whatever its place among the monitors; the loop skips it by address
    // so it is not listed twice.
    std::vector<Screen> result{screenOf(*primary)};
    for (const DesktopMonitor& monitor : layout.monitors)
        if (&monitor != primary) result.push_back(screenOf(monitor));
    return result;
}

std::vector<Screen> screens(const WindowSystem& system) { return screensOf(system.layout()); }

Rect screenPointsFromGlobal(const Rect& global, const std::vector<Screen>& screens) {
    const Point origin = primaryOrigin(screens);
    const Rect fromPrimary = globalFromWindowList(global, primaryScreenMaxY(screens));  // the flip is its own inverse
    // With the primary at pixel (0, 0), scale 1 and height 1080, the global rectangle {10, 980,
    // 50, 100} flips to y 0 and lands at {10, 0, 50, 100}.
    return {origin.x + fromPrimary.x, origin.y + fromPrimary.y, fromPrimary.width, fromPrimary.height};
}

Rect globalFromScreenPoints(const Rect& screenPoints, const std::vector<Screen>& screens) {
    const Point origin = primaryOrigin(screens);
    return globalFromWindowList(
        {screenPoints.x - origin.x, screenPoints.y - origin.y, screenPoints.width, screenPoints.height},
        primaryScreenMaxY(screens));
}

double primaryScreenMaxY(const std::vector<Screen>& screens) {
    return screens.empty() ? 0.0 : screens.front().frame.maxY();
}

double primaryScreenMaxY(const WindowSystem& system) { return primaryScreenMaxY(screens(system)); }

std::optional<Screen> screenForDisplayID(const std::vector<Screen>& screens, uint32_t displayID) {
    // The comparison is against an optional, so screens without a display ID never match.
    for (const Screen& screen : screens)
        if (screen.displayID == displayID) return screen;
    return std::nullopt;
}

std::optional<Screen> screenForDisplayID(const WindowSystem& system, uint32_t displayID) {
    return screenForDisplayID(screens(system), displayID);
}

}  // namespace tavix
