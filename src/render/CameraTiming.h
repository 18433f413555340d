// Where the camera movie sits on the screen's time line in an export. Seconds; pure; any thread.
#pragma once

#include "model/RecordingMeta.h"

namespace tavix {

// Camera time = timeline time - offset: cameraFirstFramePTS - firstFramePTS when both are known, else 0.
double exportCameraOffset(const RecordingMeta& meta);

// The timeline time from which the export shows the camera: its first lit frame (never negative), else
// its first frame when that is not before the screen's, else 0; 0 without the screen's first frame time.
double exportCameraVisibleFrom(const RecordingMeta& meta);

}  // namespace tavix
