// The stretch of time a recording's picture covers, and the recorded events that fall on it. A mark (a click,
// a zoom mark) or a segment outside it (after the end of a movie cut short, at times no recording reaches) is
// not shown, counted, turned into a segment or rendered; events.jsonl and edit.json keep it as it was.
// Thread: any; pure functions of a loaded project. Times are seconds on the recording's time line.
#pragma once

#include "model/RecordedEvent.h"
#include "model/RecordingProject.h"

#include <limits>
#include <span>

namespace tavix {

struct RecordingSpan {
    double start = 0;
    double end = std::numeric_limits<double>::infinity();  // unbounded: no length known

    // A time held to start...end.
    double hold(double t) const;
};

// 0 ... recordingDuration() (the length held to the movie where the caller held it); a length that is not
// positive bounds nothing but the start.
RecordingSpan recordingSpan(const RecordingProject& project);

// The project's events (all kinds) and its clicks that lie on recordingSpan, both ends included (a click at the
// very end is in the last picture), in their time order.
std::span<const RecordedEvent> eventsOnRecording(const RecordingProject& project);
std::span<const RecordedEvent> clicksOnRecording(const RecordingProject& project);

}  // namespace tavix
