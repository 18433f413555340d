/*
 * Runs the camera stages in their fixed order over the segments that take part and stores the
 * poses in a CameraTrack. cameraSampleCount turns the duration into a sample count, guarding
 * against NaN, non-positive and oversized durations; cameraSegments filters and orders the
 * segments; buildCameraPath returns an empty track when either leaves nothing.
 */
#include "model/effects/CameraPath.h"

#include "model/effects/CameraPathStages.h"
#include "base/log/Log.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tavix {

size_t cameraSampleCount(double duration) {
    if (std::isnan(duration)) {
        TAVIX_LOG("effects", error, "recording duration is not a number; the camera track stays empty");
        return 0;
    }
    if (!(duration > 0)) return 0;
    // An infinite duration also lands here and is capped.
    if (duration > kMaxCameraTrackDuration) {
        TAVIX_LOG("effects", error, "recording duration %g s is beyond %g s; the camera track stops there", duration,
                  kMaxCameraTrackDuration);
        duration = kMaxCameraTrackDuration;
    }
    return static_cast<size_t>(duration / CameraTrack::kStep) + 2;
}

std::vector<ZoomSegment> cameraSegments(const std::vector<ZoomSegment>& segments) {
    std::vector<ZoomSegment> result;
    for (const ZoomSegment& s : segments)
        if (s.enabled && s.end - s.start > 0.01) result.push_back(s);
    std::stable_sort(result.begin(), result.end(),
                     [](const ZoomSegment& a, const ZoomSegment& b) { return a.start < b.start; });
    return result;
}

CameraTrack buildCameraPath(const std::vector<ZoomSegment>& segments, const CursorTrack& cursor, double duration,
                            const Camera3DSettings& camera3D, CameraEase ease, std::vector<CameraPose> storage) {
    CameraTrack track;
    std::vector<ZoomSegment> used = cameraSegments(segments);
    // Returning here leaves the given storage unused; it is freed with the argument.
    if (used.empty()) return track;
    size_t n = cameraSampleCount(duration);
    if (n == 0) return track;
    // Each stage receives the previous stage's samples by move, so the stages work in the samples
    // they are given.
    auto poses = buildCameraTrack(used, n, camera3D.enabled, ease, track.step, camera3D.fov, std::move(storage));
    poses = smoothCameraTrack(std::move(poses), n);
    poses = applyCursorFollow(std::move(poses), used, cursor, n, track.step, camera3D.enabled, ease);
    track.samples =
        applyPerspective(std::move(poses), n, camera3D.enabled, camera3D.yaw, camera3D.pitch, camera3D.roll);
    return track;
}

}  // namespace tavix
