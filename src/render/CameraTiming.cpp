/*
 * Derives the camera movie's offset and first visible time from the recording's first-frame
 * timestamps, falling back to 0 when they are missing.
 */
#include "render/CameraTiming.h"

namespace tavix {

double exportCameraOffset(const RecordingMeta& meta) {
    if (meta.cameraFirstFramePTS && meta.firstFramePTS) return *meta.cameraFirstFramePTS - *meta.firstFramePTS;
    return 0;
}

double exportCameraVisibleFrom(const RecordingMeta& meta) {
    if (!meta.firstFramePTS) return 0;
    if (meta.cameraFirstLitPTS) {
        const double lit = *meta.cameraFirstLitPTS - *meta.firstFramePTS;
        return lit >= 0 ? lit : 0;  // also replaces NaN
    }
    if (meta.cameraFirstFramePTS) {
        const double first = *meta.cameraFirstFramePTS - *meta.firstFramePTS;
        // A first frame before the screen's, or NaN, falls through to 0.
        if (first >= 0) return first;
    }
    return 0;
}

}  // namespace tavix
