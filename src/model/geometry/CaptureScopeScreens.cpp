/*
 * Resolves a capture scope to a screen, and a window ID to its frame in global space. Each call
 * reads the desktop layout once, so the screens and the window bounds come from the same snapshot.
 * Display and region scopes are matched by display ID, window scopes by the overlap of the
 * window's frame with each screen.
 */
#include "model/geometry/CaptureScopeScreens.h"

#include "model/geometry/ScreenSpaces.h"

#include <variant>

namespace tavix {
namespace {

std::optional<Screen> screenOfWindow(const WindowSystem& system, uint32_t windowID) {
    const DesktopLayout layout = system.layout();
    const std::vector<Screen> all = screensOf(layout);
    // The first screen serves as the fallback when the window has no frame or overlaps no screen.
    const std::optional<Screen> mainScreen = all.empty() ? std::nullopt : std::optional<Screen>(all.front());
    const std::optional<Rect> frame = windowFrame(system, layout, windowID);
    if (!frame) return mainScreen;
    for (const Screen& candidate : all)
        if (!intersectionOf(candidate.frame, *frame).isEmpty()) return candidate;
    return mainScreen;
}

}  // namespace

std::optional<Rect> windowFrame(const WindowSystem& system, const DesktopLayout& layout, uint32_t windowID) {
    const std::optional<Rect> pixels = system.windowPixels(windowID);
    if (!pixels) return std::nullopt;
    const Rect bounds = windowListRect(*pixels, layout);
    if (!(bounds.width > 1 && bounds.height > 1)) return std::nullopt;
    // The window-list rectangle is converted to global space against the primary screen's top
    // edge.
    return globalFromWindowList(bounds, primaryScreenMaxY(screensOf(layout)));
}

std::optional<Rect> windowFrame(const WindowSystem& system, uint32_t windowID) {
    return windowFrame(system, system.layout(), windowID);
}

std::optional<Screen> screen(const CaptureScope& scope, const WindowSystem& system) {
    if (const auto* display = std::get_if<CaptureScope::Display>(&scope.value))
        return screenForDisplayID(system, display->displayID);
    if (const auto* region = std::get_if<CaptureScope::Region>(&scope.value))
        return screenForDisplayID(system, region->displayID);
    // Any scope that is neither a display nor a region is taken as a window.
    return screenOfWindow(system, std::get<CaptureScope::Window>(scope.value).windowID);
}

}  // namespace tavix
