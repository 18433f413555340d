// The stages of the camera path, in the order they run: buildCameraTrack -> smoothCameraTrack ->
// applyCursorFollow -> applyPerspective (CameraPath.h runs them together). Each takes and returns one
// CameraPose per step seconds from time 0. Pure functions; any thread.
//
// A long recording's track is large (56 bytes a pose, 145 MB for 12 hours) and fresh memory costs more to
// touch than the stages take to compute, so the stages after the first work in the samples they are given
// (pass them moved), and the first fills the storage it is given.
//
// The segments are the enabled ones longer than 0.01 s, stably sorted by start; n is the sample count,
// Int(duration / step) + 2; step is 1/60.
#pragma once

#include "model/Geometry.h"
#include "model/effects/CameraEase.h"
#include "model/effects/CameraPose.h"
#include "model/effects/CursorTrack.h"
#include "model/effects/ZoomSegment.h"

#include <vector>

namespace tavix {

// A keyframe of the zoomed view, used only while the track is built.
struct KF {
    double t = 0;     // seconds
    double zoom = 1;  // zoom factor
    Float2 center;    // picture coordinates
    double blur = 0;  // motion-blur amount
    bool operator==(const KF&) const = default;
};

// The keyframes of the segments: each zooms in from the full frame, holds and zooms out again, unless it
// chains into a close neighbour with a near focus; stably sorted by time.
std::vector<KF> buildKeyframes(const std::vector<ZoomSegment>& segments);

// Samples the eased path through the keyframes at t = step * i. The view's top-left corner and size are
// interpolated, so a zoom grows or shrinks the view towards its final place. fov applies with use3D only.
// `storage`: memory to write the n samples into (its contents are replaced), such as an earlier track's;
// storage of more than twice n samples is freed instead.
std::vector<CameraPose> buildCameraTrack(const std::vector<ZoomSegment>& segments, size_t n, bool use3D,
                                         CameraEase ease, double step, double fov,
                                         std::vector<CameraPose> storage = {});

// Averages each sample's view size and corner over its 13 neighbours (triangular weights), reading only
// the samples as they came in.
std::vector<CameraPose> smoothCameraTrack(std::vector<CameraPose> samples, size_t n);

// Lets the zoomed camera follow the pointer inside each segment that asks for it and plays the pans to the
// segments' waypoints. In 3D mode only vertical pointer motion is followed.
std::vector<CameraPose> applyCursorFollow(std::vector<CameraPose> samples, const std::vector<ZoomSegment>& segments,
                                          const CursorTrack& cursor, size_t n, double step, bool use3D,
                                          CameraEase ease);

// In 3D mode tilts the camera towards the side of the picture it looks at, in proportion to the zoom, and
// smooths the angles; unchanged otherwise.
std::vector<CameraPose> applyPerspective(std::vector<CameraPose> samples, size_t n, bool use3D, double yawAmplitude,
                                         double pitchAmplitude, double roll);

}  // namespace tavix
