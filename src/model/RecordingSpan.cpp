/*
 * Bounds a project's time line to zero through its recording duration and narrows its time-sorted
 * event and click lists to that stretch by binary search. The results are views into the project's
 * own vectors, so they hold only while those lists stay unchanged.
 */
#include "model/RecordingSpan.h"

#include <algorithm>

namespace tavix {
namespace {

// The events of a list sorted by time that lie on the span.
std::span<const RecordedEvent> within(const std::vector<RecordedEvent>& events, const RecordingSpan& span) {
    // First event with t at or after start.
    const auto first = std::ranges::lower_bound(events, span.start, {}, &RecordedEvent::t);
    // First event strictly after end, so an event exactly at the end stays in: with events at 0, 2
    // and 5 and end 5, all three are kept.
    const auto last = std::upper_bound(first, events.end(), span.end,
                                       [](double t, const RecordedEvent& event) { return t < event.t; });
    return {first, last};
}

}  // namespace

double RecordingSpan::hold(double t) const { return std::clamp(t, start, end); }

RecordingSpan recordingSpan(const RecordingProject& project) {
    const double length = project.recordingDuration();
    RecordingSpan span;
    // A length of zero or less leaves end infinite, so only the start bounds the span.
    if (length > 0) span.end = length;
    return span;
}

std::span<const RecordedEvent> eventsOnRecording(const RecordingProject& project) {
    return within(project.events, recordingSpan(project));
}

std::span<const RecordedEvent> clicksOnRecording(const RecordingProject& project) {
    return within(project.clicks, recordingSpan(project));
}

}  // namespace tavix
