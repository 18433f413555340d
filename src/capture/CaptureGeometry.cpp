#include "capture/CaptureGeometry.h"

#include "model/geometry/CaptureScopeScreens.h"
#include "model/geometry/ScreenSpaces.h"
#include "platform/media/Encoder.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace tavix {
namespace {

// Shifts a whole-pixel origin so that a span of `length` starting there stays within [lowest, lowest + room].
double keptInside(double origin, double length, double lowest, double room) {
    return std::clamp(origin, lowest, std::max(lowest, lowest + room - length));
}

}  // namespace

int64_t evenPixels(double points, double scale) { return std::llround(points * scale) & ~int64_t(1); }

int64_t captureBitRate(double bppCoefficient, int64_t pixelWidth, int64_t pixelHeight, int64_t fps) {
    return static_cast<int64_t>(bppCoefficient * (static_cast<double>(pixelWidth * pixelHeight) * fps));
}

std::string pictureTooSmallText(int64_t pixelWidth, int64_t pixelHeight) {
    const std::string smallest = std::to_string(media::kHevcSmallestSide);
    return "画面 " + std::to_string(pixelWidth) + "×" + std::to_string(pixelHeight) + " 太小，录制至少要 " + smallest +
           "×" + smallest + " 像素";
}

std::optional<Screen> captureDisplay(const CaptureScope& scope, const std::vector<Screen>& screens) {
    if (const auto* region = std::get_if<CaptureScope::Region>(&scope.value))
        return screenForDisplayID(screens, region->displayID);
    const auto* display = std::get_if<CaptureScope::Display>(&scope.value);
    if (!display || screens.empty()) return std::nullopt;
    return screenForDisplayID(screens, display->displayID).value_or(screens.front());
}

std::optional<ScreenCaptureArea> captureAreaFor(const CaptureScope& scope, const std::vector<Screen>& screens) {
    const std::optional<Screen> found = captureDisplay(scope, screens);
    if (!found) return std::nullopt;
    const Screen& screen = *found;
    const double scale = screen.backingScaleFactor;

    // The captured part of the display in points, from its top left.
    Rect source{0, 0, screen.frame.width, screen.frame.height};
    if (const auto* region = std::get_if<CaptureScope::Region>(&scope.value)) {
        const Rect onDisplay = intersectionOf(region->rect, screen.frame);
        if (onDisplay.isEmpty()) return std::nullopt;
        source = {onDisplay.minX() - screen.frame.minX(), screen.frame.maxY() - onDisplay.maxY(), onDisplay.width,
                  onDisplay.height};
    }
    ScreenCaptureArea area;
    area.screen = screen;
    area.pixelWidth = evenPixels(source.width, scale);
    area.pixelHeight = evenPixels(source.height, scale);
    const Rect& display = screen.pixelBounds;
    area.grabPixels = {
        keptInside(display.x + std::round(source.x * scale), double(area.pixelWidth), display.x, display.width),
        keptInside(display.y + std::round(source.y * scale), double(area.pixelHeight), display.y, display.height),
        double(area.pixelWidth), double(area.pixelHeight)};
    area.contentRect = {0, 0, source.width, source.height};
    return area;
}

CaptureScope recordedScope(const CaptureScope& scope, const std::vector<Screen>& screens) {
    const auto* region = std::get_if<CaptureScope::Region>(&scope.value);
    if (!region) return scope;
    const std::optional<ScreenCaptureArea> area = captureAreaFor(scope, screens);
    if (!area) return scope;
    const Screen& screen = area->screen;
    const double scale = screen.backingScaleFactor;
    const Rect& grab = area->grabPixels;
    const Rect captured{screen.frame.minX() + (grab.x - screen.pixelBounds.x) / scale,
                        screen.frame.maxY() - (grab.maxY() - screen.pixelBounds.y) / scale, grab.width / scale,
                        grab.height / scale};
    return CaptureScope::region(screen.displayID.value_or(region->displayID), captured);
}

ScreenCaptureArea windowCaptureArea(const Rect& windowFrame, const Screen& screen) {
    ScreenCaptureArea area;
    area.screen = screen;
    area.pixelWidth = evenPixels(windowFrame.width, screen.backingScaleFactor);
    area.pixelHeight = evenPixels(windowFrame.height, screen.backingScaleFactor);
    area.grabPixels = {0, 0, double(area.pixelWidth), double(area.pixelHeight)};
    area.contentRect = {0, 0, windowFrame.width, windowFrame.height};
    return area;
}

std::optional<ScreenCaptureArea> captureAreaForWindow(const WindowSystem& system, uint32_t windowID) {
    const std::optional<std::vector<DesktopWindow>> windows = system.windows();
    if (!windows || std::none_of(windows->begin(), windows->end(),
                                 [&](const DesktopWindow& window) { return window.id == windowID; }))
        return std::nullopt;
    const std::optional<Rect> frame = windowFrame(system, windowID);
    const std::optional<Screen> onScreen = screen(CaptureScope::window(windowID), system);
    if (!frame || !onScreen) return std::nullopt;
    ScreenCaptureArea area = windowCaptureArea(*frame, *onScreen);
    if (area.pixelWidth <= 0 || area.pixelHeight <= 0) return std::nullopt;
    return area;
}

}  // namespace tavix
