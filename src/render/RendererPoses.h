// Which camera pose a frame is drawn with: the precomputed track's, or the manual zoom's. Pure; any thread.
#pragma once

#include "model/effects/CameraPose.h"
#include "render/RendererSettings.h"

namespace tavix {

// The track's pose at t when manual zoom is off and the track has samples; otherwise the manual pose
// (target zoomCenter, no angles, fov of the 3D lens when it is on else 28, framing zoomLevel, no blur).
CameraPose exportPose(const RendererSettings& settings, double t);

// The pose 1/60 s before currentTime (never before 0) while playing with motion blur on the camera track;
// otherwise `current` itself, so a paused preview shows no blur.
CameraPose previousPose(const RendererSettings& settings, bool isPlaying, double currentTime,
                        const CameraPose& current);

}  // namespace tavix
