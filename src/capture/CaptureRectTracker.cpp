#include "capture/CaptureRectTracker.h"

#include "base/concurrency/HostClock.h"
#include "model/geometry/CaptureArea.h"
#include "model/geometry/CaptureScopeScreens.h"
#include "model/geometry/ScreenSpaces.h"

#include <variant>

namespace tavix {

void CaptureRectTracker::reset(const CaptureScope& scope, const Screen& fallback) {
    const DesktopLayout layout = system_.layout();
    Rect rect = fallback.frame;
    if (const auto* display = std::get_if<CaptureScope::Display>(&scope.value)) {
        if (const auto screen = screenForDisplayID(screensOf(layout), display->displayID)) rect = screen->frame;
    } else if (const auto* window = std::get_if<CaptureScope::Window>(&scope.value)) {
        if (const auto frame = windowFrame(system_, layout, window->windowID)) rect = *frame;
    } else {
        rect = std::get<CaptureScope::Region>(scope.value).rect;
    }
    std::lock_guard guard(lock_);
    scope_ = scope;
    cached_ = {rect, layout};
    refreshedAt_ = hostNow();
    if (std::holds_alternative<CaptureScope::Window>(scope.value)) windowBufferSize_ = Size{rect.width, rect.height};
}

CaptureRectTracker::Area CaptureRectTracker::currentArea() {
    std::optional<uint32_t> windowDue;
    Area area;
    {
        std::lock_guard guard(lock_);
        if (const auto* window = std::get_if<CaptureScope::Window>(&scope_.value)) {
            const double now = hostNow();
            if (now - refreshedAt_ > kWindowRefreshInterval) {
                refreshedAt_ = now;
                windowDue = window->windowID;
            }
        }
        area = cached_;
    }
    if (!windowDue) return area;
    const DesktopLayout layout = system_.layout();
    const std::optional<Rect> frame = windowFrame(system_, layout, *windowDue);
    if (!frame) return area;
    std::lock_guard guard(lock_);
    cached_ = {windowBufferSize_ ? fittedWindowRect(*frame, *windowBufferSize_) : *frame, layout};
    return cached_;
}

Rect CaptureRectTracker::current() { return currentArea().rect; }

std::optional<Point> CaptureRectTracker::normalizedPosition(const Point& rootPixels) {
    const Area area = currentArea();
    return normalizedPoint(globalPointFromRootPixels(rootPixels, area.layout), area.rect);
}

}  // namespace tavix
