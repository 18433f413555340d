/*
 * Gets the segments first, either from zoom marks alone or from the timeline inferred at standard
 * sensitivity with auto detection on. It then builds the camera path over those segments from the
 * project's cursor track and recording duration.
 */
#include "model/effects/StandardEffects.h"

#include "model/effects/CameraPath.h"
#include "model/effects/CursorTrack.h"
#include "model/effects/SegmentInference.h"

namespace tavix {

StandardEffects standardEffects(const RecordingProject& project, const Camera3DSettings& camera3D, CameraEase ease,
                                SegmentSource source) {
    StandardEffects effects;
    effects.segments = source == SegmentSource::zoomMarksOnly ? manualSegments(project)
                                                              : buildTimeline(project, Sensitivity::standard, true);
    effects.track =
        buildCameraPath(effects.segments, CursorTrack(project), project.recordingDuration(), camera3D, ease);
    return effects;
}

}  // namespace tavix
