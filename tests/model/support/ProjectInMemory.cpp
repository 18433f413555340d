/*
 * Builds RecordedEvent values and RecordingProject values in memory for model tests. projectOf
 * fixes the capture size at 1920×1080, sorts the events stably by time and then copies clicks,
 * keys, app changes and gaps into their own lists. Each per-kind list therefore keeps time order,
 * and events with equal times stay in the order they were given.
 */
#include "model/support/ProjectInMemory.h"

#include <algorithm>

namespace tavix::testing {

using Kind = RecordedEvent::Kind;

RecordedEvent pointerEvent(Kind kind, double t, double x, double y) {
    RecordedEvent e;
    e.t = t;
    e.type = kind;
    e.x = x;
    e.y = y;
    return e;
}

// A single left click, the only button and count the builder sets.
RecordedEvent click(double t, double x, double y) {
    RecordedEvent e = pointerEvent(Kind::click, t, x, y);
    e.button = RecordedEvent::Button::left;
    e.clickCount = 1;
    return e;
}

RecordedEvent move(double t, double x, double y) { return pointerEvent(Kind::move, t, x, y); }

RecordedEvent appChange(double t) {
    RecordedEvent e;
    e.t = t;
    e.type = Kind::appChange;
    // The app name is fixed; callers choose only the time.
    e.app = "Editor";
    return e;
}

RecordedEvent zoomIn(double t, std::optional<double> x, std::optional<double> y) {
    RecordedEvent e;
    e.t = t;
    e.type = Kind::zoomIn;
    // Either coordinate may be absent, giving a zoom with no point.
    e.x = x;
    e.y = y;
    return e;
}

RecordedEvent zoomOut(double t) {
    RecordedEvent e;
    e.t = t;
    e.type = Kind::zoomOut;
    return e;
}

RecordingProject projectOf(std::vector<RecordedEvent> events, std::optional<double> duration) {
    RecordingProject p;
    p.meta.captureWidth = 1920;
    p.meta.captureHeight = 1080;
    p.meta.duration = duration;
    // Stable sorting keeps events with equal times in the order passed, for example a move and a
    // click both at t = 1.
    std::stable_sort(events.begin(), events.end(),
                     [](const RecordedEvent& a, const RecordedEvent& b) { return a.t < b.t; });
    p.events = std::move(events);
    for (const RecordedEvent& e : p.events) {
        switch (e.type) {
            case Kind::click:
                p.clicks.push_back(e);
                break;
            case Kind::key:
                p.keys.push_back(e);
                break;
            case Kind::appChange:
                p.appChanges.push_back(e);
                break;
            case Kind::gap:
                p.gaps.push_back(e);
                break;
            // Moves, zooms and any other kinds are kept only in events.
            default:
                break;
        }
    }
    return p;
}

}  // namespace tavix::testing
