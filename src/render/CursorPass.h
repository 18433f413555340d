// Where the cursor pass puts the cursor bitmap: at the smoothed cursor position projected through the
// camera, sized with the camera's framing and the recording's scale factor, briefly shrunk after each
// click, with the bitmap's hot spot on the projected point. Pure; any thread.
#pragma once

#include "model/RecordingMeta.h"
#include "model/effects/CameraPose.h"
#include "model/effects/CursorTrack.h"
#include "model/effects/Matrix4.h"
#include "model/settings/CursorSettings.h"
#include "render/ContentRect.h"
#include "render/CursorUniforms.h"

#include <optional>
#include <vector>

namespace tavix {

// Capture size assumed when the metadata's is not positive.
inline constexpr double kFallbackCaptureWidth = 1920;
inline constexpr double kFallbackCaptureHeight = 1080;

// cursorSettings.scale x the pose's framing, times the click shrink of the latest click at or before t
// (click times ascending).
double cursorScaleAt(const std::vector<double>& clickTimes, const CursorSettings& settings, double framing, double t);

struct CursorBitmapGeometry {
    Float2 sizePoints;
    Float2 hotspotPoints;
};

// The quad for the cursor at timeline time t; nothing when the position projects behind the camera.
std::optional<CursorUniforms> cursorUniforms(const CursorTrack& track, const CursorSettings& settings,
                                             const RecordingMeta& meta, const CameraPose& pose, const Matrix4f& mvp,
                                             const ContentRect& rect, const CursorBitmapGeometry& bitmap, double t);

}  // namespace tavix
