/*
 * Works out where and how large the cursor quad is drawn at time t. The smoothed cursor position
 * is projected through the MVP. The bitmap's size in points becomes output UV through the display
 * scale, the capture size and the content rectangle.
 */
#include "render/CursorPass.h"

#include "render/ClickShrink.h"

#include <algorithm>

namespace tavix {

double cursorScaleAt(const std::vector<double>& clickTimes, const CursorSettings& settings, double framing, double t) {
    double scale = settings.scale * framing;
    // clickTimes must be ascending; the last click at or before t sets the shrink, and a click
    // exactly at t has age 0.
    const auto after = std::upper_bound(clickTimes.begin(), clickTimes.end(), t);
    if (after != clickTimes.begin()) scale *= clickShrinkScale(t - *(after - 1), settings.clickShrink);
    return scale;
}

std::optional<CursorUniforms> cursorUniforms(const CursorTrack& track, const CursorSettings& settings,
                                             const RecordingMeta& meta, const CameraPose& pose, const Matrix4f& mvp,
                                             const ContentRect& rect, const CursorBitmapGeometry& bitmap, double t) {
    const Float2 position = track.position(t, settings.smoothing, settings.smoothingWindow);
    const std::optional<Float2> projected = projectToOutputUV(position, mvp);
    if (!projected) return std::nullopt;

    const double scale = cursorScaleAt(track.clickTimes(), settings, pose.framing, t);
    const double pixelsPerPoint = std::max(meta.scaleFactor, 1.0) * scale;
    const double captureWidth = meta.captureWidth > 0 ? static_cast<double>(meta.captureWidth) : kFallbackCaptureWidth;
    const double captureHeight =
        meta.captureHeight > 0 ? static_cast<double>(meta.captureHeight) : kFallbackCaptureHeight;
    // Example: 20 points at scaleFactor 2 and scale 1 are 40 capture pixels; on a 1920-wide
    // capture in a 0.9-wide rectangle that is 0.01875 of the output.
    const float width = rect.size.x * static_cast<float>(bitmap.sizePoints.x * pixelsPerPoint / captureWidth);
    const float height = rect.size.y * static_cast<float>(bitmap.sizePoints.y * pixelsPerPoint / captureHeight);

    CursorUniforms uniforms;
    uniforms.quadSize[0] = width;
    uniforms.quadSize[1] = height;
    // Shifts the quad so the hot spot lands on the projected point; max(…, 1) keeps a zero size
    // from dividing.
    uniforms.quadOrigin[0] = projected->x - width * (bitmap.hotspotPoints.x / std::max(bitmap.sizePoints.x, 1.0f));
    uniforms.quadOrigin[1] = projected->y - height * (bitmap.hotspotPoints.y / std::max(bitmap.sizePoints.y, 1.0f));
    return uniforms;
}

}  // namespace tavix
