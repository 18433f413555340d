// The effects a recording gets from its input alone, without an edit document: what the command line
// exports, and what its self-checks and the tests compare the editor's and the export's effects with.
// Pure; any thread.
#pragma once

#include "model/RecordingProject.h"
#include "model/effects/CameraEase.h"
#include "model/effects/CameraTrack.h"
#include "model/effects/ZoomSegment.h"
#include "model/settings/Camera3DSettings.h"

#include <vector>

namespace tavix {

struct StandardEffects {
    std::vector<ZoomSegment> segments;
    CameraTrack track;  // the camera path over the segments
};

// Where the segments come from: the timeline inferred at standard sensitivity with click detection on, or
// the recording's zoom marks alone.
enum class SegmentSource { inferredTimeline, zoomMarksOnly };

// The segments, then the camera path over them with the recording's own cursor and duration.
StandardEffects standardEffects(const RecordingProject& project, const Camera3DSettings& camera3D, CameraEase ease,
                                SegmentSource source = SegmentSource::inferredTimeline);

}  // namespace tavix
