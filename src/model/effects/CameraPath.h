// The whole camera path of a recording: the fixed chain buildCameraTrack -> smoothCameraTrack ->
// applyCursorFollow -> applyPerspective over the segments that take part, stored as a CameraTrack.
// Pure; the editor runs it on the main thread after every change of segments or camera settings.
#pragma once

#include "model/effects/CameraEase.h"
#include "model/effects/CameraTrack.h"
#include "model/effects/CursorTrack.h"
#include "model/effects/ZoomSegment.h"
#include "model/settings/Camera3DSettings.h"

#include <vector>

namespace tavix {

// Longest recording a camera track covers (12 h, about 2.6 million poses). A longer or non-finite
// duration can only come from a damaged file; the track stops there instead of exhausting memory.
inline constexpr double kMaxCameraTrackDuration = 12 * 3600;

// Int(duration / (1/60)) + 2 samples, the last at most one step after the end; 0 for a duration that is
// not > 0. Durations above kMaxCameraTrackDuration (or infinite) are capped there, and the cap is logged.
size_t cameraSampleCount(double duration);

// The segments that shape the camera: enabled, longer than 0.01 s, stably sorted by start.
std::vector<ZoomSegment> cameraSegments(const std::vector<ZoomSegment>& segments);

// The camera track for the given segments (all of them; cameraSegments picks those that take part).
// Without taking part segments or samples the track is empty, and the renderer uses its own pose.
// `storage`: memory the poses may be written into, such as the samples of a track no longer used; a long
// recording's track is rebuilt much faster in memory already touched than in fresh pages.
CameraTrack buildCameraPath(const std::vector<ZoomSegment>& segments, const CursorTrack& cursor, double duration,
                            const Camera3DSettings& camera3D, CameraEase ease, std::vector<CameraPose> storage = {});

}  // namespace tavix
