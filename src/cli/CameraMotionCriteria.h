// The measurements behind the effect report's ten camera-motion criteria, on any sampled camera
// path. Pure maths: the report binds the probe to a real camera track and prints the results.
// Sampling stops at kMaxCameraTrackDuration, where every camera track stops.
// Thread: any. Times are seconds; viewport and pointer positions are fractions of the recorded
// picture (origin top left); speeds are picture widths per frame.
#pragma once

#include "model/Geometry.h"
#include "model/effects/ZoomSegment.h"

#include <functional>
#include <utility>
#include <vector>

namespace tavix::cli {

inline constexpr double kFrameStep = 1.0 / 60;

// Fail thresholds (a value equal to the threshold passes).
inline constexpr double kMaxZoomChange = 1.3;           // zoom change between samples 0.5 s apart
inline constexpr double kMaxCameraSpeed = 0.06;         // picture widths per frame
inline constexpr int kMaxEdgeReversals = 3;             // per push-in (or pull-back) family, all segments
inline constexpr double kMaxPushZoomDeviation = 0.08;   // size progress against position progress
inline constexpr double kMaxSettleDisplacement = 0.03;  // in the first 0.35 s after arrival
inline constexpr double kMaxRestoredZoom = 1.05;        // framing at the end of an explicit reset
inline constexpr double kMaxPointerOffCentre = 0.48;    // 0.5 = on the viewport's edge
inline constexpr double kMaxSpeedJump = 0.01;           // advisory only

// The part of the recorded picture that the output shows; the whole picture by default.
struct Viewport {
    Float2 topLeft{0, 0};
    Float2 bottomRight{1, 1};
    double width() const { return double(bottomRight.x) - double(topLeft.x); }
};

// What the criteria read of a camera path.
struct CameraPathProbe {
    double duration = 0;                         // the source duration D
    std::vector<ZoomSegment> segments;           // the standard segments, in timeline order
    std::function<double(double)> framingAt;     // zoom factor of the pose at t (1 = whole picture)
    std::function<Viewport(double)> viewportAt;  // viewport of the pose at t
    std::function<Float2(double)> pointerAt;     // smoothed pointer position at t
};

// A largest value with the first time it occurred; both start at 0.
struct TimedMax {
    double value = 0;
    double time = 0;
    void offer(double candidate, double at) {
        if (candidate > value) {
            value = candidate;
            time = at;
        }
    }
};

// 1. Largest change of the framing between samples 0.5 s apart (the first compared with 1).
struct ZoomChangeMeasure {
    std::vector<std::pair<double, double>> samples;  // (t, framing) at t = 0, 0.5, … ≤ D
    double largest = 0;
    bool fails() const { return largest > kMaxZoomChange; }
};
ZoomChangeMeasure measureZoomChange(const CameraPathProbe& probe);

// 2 and 10. Fastest viewport corner per frame, and the largest frame-to-frame change of that speed.
struct CameraSpeedMeasure {
    TimedMax speed;
    TimedMax jump;
    bool fails() const { return speed.value > kMaxCameraSpeed; }
    bool jumpFlagged() const { return jump.value > kMaxSpeedJump; }
};
CameraSpeedMeasure measureCameraSpeed(const CameraPathProbe& probe);

// 3 and 7. Direction reversals of the four viewport edges during push-ins or pull-backs.
struct EdgeReversalMeasure {
    int count = 0;
    TimedMax largest;
    bool fails() const { return count > kMaxEdgeReversals; }
};
enum class EaseWindow { pushIn, pullBack };
EdgeReversalMeasure measureEdgeReversals(const CameraPathProbe& probe, EaseWindow window);

// 4. Largest gap between size progress and position progress during push-ins.
struct PushZoomSyncMeasure {
    TimedMax deviation;
    bool fails() const { return deviation.value > kMaxPushZoomDeviation; }
};
PushZoomSyncMeasure measurePushZoomSync(const CameraPathProbe& probe);

// 5. Viewport movement in the first 0.35 s after a follow segment arrives.
struct SettleMeasure {
    TimedMax displacement;
    bool fails() const { return displacement.value > kMaxSettleDisplacement; }
};
SettleMeasure measureSettleAfterArrival(const CameraPathProbe& probe);

// 6. Framing at the end of segments that end with an explicit reset.
struct ManualRestoreMeasure {
    int resetSegments = 0;
    int notReturned = 0;
    double worstFraming = 1;
    double worstEnd = 0;
    bool fails() const { return notReturned > 0; }
};
ManualRestoreMeasure measureManualRestore(const CameraPathProbe& probe);

// 8 and 9. The pointer against the viewport while follow segments track it.
struct PointerMeasure {
    int countedFrames = 0;
    int trackingOutside = 0;  // outside more than 0.26 s after arrival
    int glideOutside = 0;     // outside while the camera is still taking over
    int movingZoneFrames = 0;
    TimedMax offCentre;
    bool lostPointer() const { return trackingOutside > 0; }
    bool nearEdge() const { return offCentre.value > kMaxPointerOffCentre; }
};
PointerMeasure measurePointerInViewport(const CameraPathProbe& probe);

// The push-in window [start, min(start + easeIn, end)] of a segment.
double pushInEnd(const ZoomSegment& segment);

}  // namespace tavix::cli
