// What the marker lane shows and which of its markers lies under the pointer: one marker per recorded
// click (linked to the zoom effect when an enabled segment holds its time: amber and larger) and one tick
// per zoom mark. Markers are looked up by time, so drawing or hit-testing a visible stretch of a long
// recording costs the markers in that stretch, not all of them.
// Thread: any. A value; the timeline model refreshes it when the recording or the segments change.
// Times in seconds, x in content points (t × pxPerSec), sizes in points.
#pragma once

#include "editor/timeline/SegmentCoverage.h"
#include "model/RecordingProject.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavix::timeline {

// Drawn sizes: a linked click marker, an unlinked one (both circles), a mark tick's width.
inline constexpr double kLinkedMarkerSize = 8;
inline constexpr double kUnlinkedMarkerSize = 5;
inline constexpr double kMarkTickWidth = 2;
// A marker takes the pointer within this many points of its centre at least, so the thin ticks and small
// dots can be hit without pixel hunting.
inline constexpr double kMinHitHalfWidth = 3;

struct ZoomMark {
    double t = 0;
    bool zoomIn = true;  // else a zoom-out mark
};

struct LaneMarker {
    enum class Kind { click, zoomIn, zoomOut };
    Kind kind = Kind::click;
    int index = 0;  // position among the clicks, or among the marks
    double t = 0;
    bool operator==(const LaneMarker&) const = default;
};

class MarkerLane {
public:
    // The recording's clicks and zoom marks on it (eventsOnRecording; none without a recording).
    void setRecording(const RecordingProject* project);
    // The segments that link clicks (enabled ones) and that a double click would remove (any).
    void setSegments(const std::vector<ZoomSegment>& segments);

    const std::vector<double>& clickTimes() const { return clickTimes_; }
    const std::vector<ZoomMark>& marks() const { return marks_; }
    // The indices [first, last) of the clicks, and of the marks, whose time lies within [t0, t1].
    std::pair<size_t, size_t> clicksBetween(double t0, double t1) const;
    std::pair<size_t, size_t> marksBetween(double t0, double t1) const;

    // Inside an enabled segment (bounds inclusive): drawn amber and larger.
    bool isLinked(double clickTime) const { return linked_.contains(clickTime); }
    // Inside any segment, enabled or not: a double click removes that segment.
    bool isAttached(double clickTime) const { return attached_.contains(clickTime); }
    static double markerSize(bool linked) { return linked ? kLinkedMarkerSize : kUnlinkedMarkerSize; }

    // The marker drawn topmost at content x: marks are drawn above clicks, later ones above earlier ones.
    std::optional<LaneMarker> markerAt(double x, double pxPerSec) const;
    // Its tooltip, which says what a double click does.
    std::string tooltip(const LaneMarker& marker) const;

private:
    std::vector<double> clickTimes_;  // in time order
    std::vector<ZoomMark> marks_;     // in time order
    SegmentCoverage linked_;
    SegmentCoverage attached_;
};

}  // namespace tavix::timeline
