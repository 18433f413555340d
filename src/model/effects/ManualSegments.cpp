/*
 * Turns the zoom-in and zoom-out marks on a recording into manual zoom segments. The marks are
 * sorted by time and walked once. A zoom-in opens a segment, or, while one is open, re-aims it or
 * adds a waypoint; a zoom-out closes the open segment. Afterwards each segment is stretched toward
 * its minimum length, cut where it overlaps the next, and dropped if it is still too short.
 */
#include "model/effects/SegmentInference.h"

#include "model/RecordingSpan.h"
#include "model/effects/ZoomSegmentId.h"

#include <algorithm>

namespace tavix {
namespace {

constexpr double kLeadIn = 0.15;        // a marked zoom starts this long before its mark
constexpr double kInitialLength = 1.2;  // a new marked segment lasts at least this long after its mark
constexpr double kAfterPan = 0.6;       // stay this long after a waypoint pan has ended
constexpr double kMinReturnedLength = 0.2;

ZoomSegment openSegmentAt(double t, Float2 p) {
    ZoomSegment s;  // the defaults for everything not set here
    s.id = "man_" + millisecondsText(t);
    // The lead-in is clamped at the recording start, so a mark at 0.1 s gives a segment starting
    // at 0.
    s.start = std::max(t - kLeadIn, 0.0);
    s.end = t + kInitialLength;
    s.sourceClickTime = t;
    s.focus = p;
    s.isManual = true;
    return s;
}

Float2 markPosition(const RecordedEvent& mark) {
    // A mark without coordinates aims at the centre on that axis.
    return {static_cast<float>(mark.x.value_or(0.5)), static_cast<float>(mark.y.value_or(0.5))};
}

}  // namespace

std::vector<ZoomSegment> manualSegments(const RecordingProject& project) {
    using Kind = RecordedEvent::Kind;
    std::vector<const RecordedEvent*> marks;
    for (const RecordedEvent& e : eventsOnRecording(project))
        if (e.type == Kind::zoomIn || e.type == Kind::zoomOut) marks.push_back(&e);
    if (marks.empty()) return {};
    std::stable_sort(marks.begin(), marks.end(),
                     [](const RecordedEvent* a, const RecordedEvent* b) { return a->t < b->t; });

    double duration = project.recordingDuration();
    std::vector<ZoomSegment> segments;
    bool open = false;  // the last segment of the list is still open
    for (const RecordedEvent* mark : marks) {
        double t = mark->t;
        if (mark->type == Kind::zoomIn) {
            if (!open) {
                segments.push_back(openSegmentAt(t, markPosition(*mark)));
                open = true;
                continue;
            }
            ZoomSegment& s = segments.back();
            // A mark before start + easeIn arrives while the zoom-in is still under way, so it
            // replaces the focus instead of adding a pan.
            if (t < s.start + s.easeIn)
                s.focus = markPosition(*mark);  // still zooming in: re-aim
            else
                s.waypoints.push_back({t, markPosition(*mark)});
            // The end is pushed out so the waypoint's pan can finish and hold for kAfterPan
            // seconds.
            s.end = std::max(s.end, t + s.panDuration + kAfterPan);
        } else if (open) {
            ZoomSegment& s = segments.back();
            // A zoom-out with no open segment falls through and is ignored.
            s.end = t + s.easeOut;
            s.endsWithExplicitReset = true;
            open = false;
        }
    }
    // A segment never closed by a zoom-out lasts until the end of the recording.
    if (open) segments.back().end = duration;

    for (size_t i = 0; i < segments.size(); ++i) {
        ZoomSegment& s = segments[i];
        double minimum = s.easeIn + s.holdMin + s.easeOut;
        if (s.end - s.start < minimum) {
            double limit = i + 1 < segments.size() ? segments[i + 1].start : duration;
            // Stretching never passes the next segment's start or the recording's end, so a
            // segment may stay shorter than its minimum.
            s.end = std::min({limit, duration, s.start + minimum});
        }
    }
    for (size_t i = 0; i + 1 < segments.size(); ++i)
        if (segments[i + 1].start < segments[i].end) segments[i].end = segments[i + 1].start;

    // The negated test drops segments of 0.2 s or less, and also any segment whose length is NaN.
    std::erase_if(segments, [](const ZoomSegment& s) { return !(s.end - s.start > kMinReturnedLength); });
    return segments;
}

}  // namespace tavix
