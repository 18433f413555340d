// The area a recording captures, in global screen points, and where the pointer lies in it.
// A display or region keeps the area worked out at the start; a window's area is read again at most
// every kWindowRefreshInterval, and the last one stays when the window is gone.
// Thread: any; one lock guards the area, the window is looked up outside it.
// Owns nothing: the window system must outlive the tracker.
#pragma once

#include "model/CaptureScope.h"
#include "model/Geometry.h"
#include "model/geometry/Screen.h"
#include "model/geometry/WindowSystem.h"

#include <mutex>
#include <optional>

namespace tavix {

class CaptureRectTracker {
public:
    // The window-list query is costly; the area is read up to 120 times a second plus once per event.
    static constexpr double kWindowRefreshInterval = 0.1;

    explicit CaptureRectTracker(const WindowSystem& system) : system_(system) {}

    // Starts tracking `scope`: a display's screen frame (else `fallback`'s), a region's rectangle, a
    // window's frame now (else `fallback`'s); for a window, that size is the capture buffer's.
    void reset(const CaptureScope& scope, const Screen& fallback);

    // The captured area now, in global screen points.
    Rect current();

    // The pointer at `rootPixels` (root-window pixels) as a fraction of the captured area, origin top
    // left; nothing when it lies outside.
    std::optional<Point> normalizedPosition(const Point& rootPixels);

private:
    struct Area {
        Rect rect;
        DesktopLayout layout;  // how root pixels become global points
    };
    Area currentArea();

    const WindowSystem& system_;
    std::mutex lock_;
    CaptureScope scope_;
    Area cached_;
    double refreshedAt_ = 0;                // host seconds
    std::optional<Size> windowBufferSize_;  // a window scope's size at the start, in points
};

}  // namespace tavix
