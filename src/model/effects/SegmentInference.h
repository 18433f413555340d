// Zoom segments from a recording's input: inferred from clicks, made from zoom marks, and the two joined
// into the editor's list. Only the marks on the recording count (eventsOnRecording): one after the end of
// a movie cut short makes no segment. Pure functions of a loaded project; any thread.
// Times are seconds; the recording duration is RecordingProject::recordingDuration.
#pragma once

#include "model/RecordingProject.h"
#include "model/effects/Sensitivity.h"
#include "model/effects/ZoomSegment.h"

#include <vector>

namespace tavix {

// Automatic segments from clicks (and application switches near them), in time order.
std::vector<ZoomSegment> inferAutoSegments(const RecordingProject& project, Sensitivity sensitivity);

// Segments from zoom-in and zoom-out marks, in time order.
std::vector<ZoomSegment> manualSegments(const RecordingProject& project);

// The editor's list: the manual segments, plus (with auto detection) every automatic segment that overlaps
// none of them, stably sorted by start.
std::vector<ZoomSegment> buildTimeline(const RecordingProject& project, Sensitivity sensitivity, bool useAutoDetection);

// Seconds the shortest automatic segment lasts unless the end of the recording cuts it (merging only
// lengthens segments).
double shortestAutoSegment();

// The most segments buildTimeline can give for the project at any sensitivity: the automatic ones never
// overlap, end by the recording's end and all but one last at least shortestAutoSegment, so at most as many
// as such stretches fit in its duration, plus one, and no more than its clicks; each marked one opens at a
// zoom-in mark.
size_t mostTimelineSegments(const RecordingProject& project);
// The most waypoints its segments can hold: each zoom-in mark adds at most one.
size_t mostTimelineWaypoints(const RecordingProject& project);

}  // namespace tavix
