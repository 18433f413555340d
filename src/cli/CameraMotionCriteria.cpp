/*
 * Computes the camera-motion criteria by sampling a CameraPathProbe's callbacks over time. Zoom
 * change and speed sweep the whole track, at 0.5 s steps or once per frame. The other measures
 * sample windows inside each segment: push-in, pull-back, settle after arrival and follow
 * tracking. Each measure function only reads the probe and folds its samples into a result struct,
 * mostly through TimedMax, which keeps the first time of the largest value. Sampling is clamped at
 * kMaxCameraTrackDuration, so the functions are independent and can be called in any order.
 */
#include "cli/CameraMotionCriteria.h"

#include "model/effects/CameraPath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavix::cli {
namespace {

constexpr double kZoomSampleStep = 0.5;
// Edge moves at or below this count as no move at all; the same value also floors a viewport
// side's length before the pointer position is divided by it.
constexpr double kSignificantEdgeMove = 0.0001;
constexpr double kMinReversalWindow = 0.05;    // shorter push-ins and pull-backs are not examined
constexpr double kMinSyncWindow = 0.15;        // shorter push-ins are not examined for sync
constexpr double kMinSizeChange = 0.001;       // push-ins that hardly zoom are not examined for sync
constexpr double kMinOriginTravel = 0.02;      // nor those that hardly move
constexpr double kSettleReferenceLead = 0.02;  // the reference is taken just before arrival
// After arrival, the settle displacement is watched for this many seconds.
constexpr double kSettleSpan = 0.35;
constexpr double kSettleMinRemaining = 0.3;  // segments that end sooner after arrival are skipped
constexpr double kGlideSpan = 0.26;          // the camera is still taking over the pointer
// An edge within this distance of 0 or 1 counts as touching the picture's border.
constexpr double kEdgeTouch = 0.0001;

// Computed in double from the float coordinates.
double distance(Float2 a, Float2 b) { return std::hypot(double(a.x) - double(b.x), double(a.y) - double(b.y)); }

// Calls visit(t) for t = first, first + step, … while t ≤ last (the step is added, not multiplied).
// A damaged meta.json can give a huge duration, and an unclosed segment runs to it: sampling stops
// where the camera track stops, since nothing moves after that, instead of running for ever.
template <typename Visit>
void sampleTimes(double first, double last, double step, Visit visit) {
    last = std::min(last, kMaxCameraTrackDuration);
    // t is accumulated, so rounding can shift the last sample near last; for example, first 0,
    // last 1 and step 0.5 visit 0, 0.5 and 1.
    for (double t = first; t <= last; t += step) visit(t);
}

template <typename Visit>
void sampleFrames(double first, double last, Visit visit) {
    sampleTimes(first, last, kFrameStep, visit);
}

// The order is left, top, right, bottom, so index i names the same edge from one frame to the
// next.
std::array<double, 4> edges(const Viewport& v) { return {v.topLeft.x, v.topLeft.y, v.bottomRight.x, v.bottomRight.y}; }

// Not clamped to end, unlike pushInEnd, so it can lie past the segment when easeIn exceeds the
// segment's length.
double arrival(const ZoomSegment& s) { return s.start + s.easeIn; }

}  // namespace

double pushInEnd(const ZoomSegment& segment) { return std::min(segment.start + segment.easeIn, segment.end); }

ZoomChangeMeasure measureZoomChange(const CameraPathProbe& probe) {
    ZoomChangeMeasure measure;
    // Starting at 1 compares the first sample with the whole picture; for example, framing 2.4 at
    // t = 0 gives a change of 1.4, which fails.
    double previous = 1;
    sampleTimes(0, probe.duration, kZoomSampleStep, [&](double t) {
        const double framing = probe.framingAt(t);
        measure.largest = std::max(measure.largest, std::abs(framing - previous));
        measure.samples.emplace_back(t, framing);
        previous = framing;
    });
    return measure;
}

CameraSpeedMeasure measureCameraSpeed(const CameraPathProbe& probe) {
    CameraSpeedMeasure measure;
    // previous is seeded at t = 0, and the first sample is also at t = 0, so the first speed is 0.
    Viewport previous = probe.viewportAt(0);
    double previousSpeed = 0;
    bool first = true;
    sampleFrames(0, probe.duration, [&](double t) {
        const Viewport now = probe.viewportAt(t);
        // Taking the larger of the two corner moves means a zoom about the centre still registers
        // as speed.
        const double speed =
            std::max(distance(now.topLeft, previous.topLeft), distance(now.bottomRight, previous.bottomRight));
        measure.speed.offer(speed, t);
        // The first frame has no previous speed, so it offers no jump.
        if (!first) measure.jump.offer(std::abs(speed - previousSpeed), t);
        first = false;
        previousSpeed = speed;
        previous = now;
    });
    return measure;
}

EdgeReversalMeasure measureEdgeReversals(const CameraPathProbe& probe, EaseWindow window) {
    EdgeReversalMeasure measure;
    for (const ZoomSegment& segment : probe.segments) {
        // The push-in window is [start, pushInEnd]. The pull-back window is the last easeOut
        // seconds, clamped to start when easeOut exceeds the segment's length.
        const double from =
            window == EaseWindow::pushIn ? segment.start : std::max(segment.end - segment.easeOut, segment.start);
        const double to = window == EaseWindow::pushIn ? pushInEnd(segment) : segment.end;
        if (to - from <= kMinReversalWindow) continue;
        std::array<double, 4> previous = edges(probe.viewportAt(from));
        // lastMove starts at zero, so an edge cannot reverse until it has first moved
        // significantly.
        std::array<double, 4> lastMove{};
        // Sampling starts one frame in, because previous already holds the viewport at from.
        sampleFrames(from + kFrameStep, to, [&](double t) {
            const std::array<double, 4> now = edges(probe.viewportAt(t));
            for (size_t i = 0; i < now.size(); ++i) {
                const double d = now[i] - previous[i];
                if (std::abs(d) <= kSignificantEdgeMove) continue;  // a tiny move neither counts nor clears
                // A reversal is a significant move whose sign differs from the last significant
                // move of the same edge; for example, a left edge moving +0.002 and then −0.003
                // counts one reversal and offers 0.003.
                if (std::abs(lastMove[i]) > kSignificantEdgeMove && (d > 0) != (lastMove[i] > 0)) {
                    // The count is summed over all four edges and every segment in the window
                    // family.
                    ++measure.count;
                    measure.largest.offer(std::abs(d), t);
                }
                lastMove[i] = d;
            }
            previous = now;
        });
    }
    return measure;
}

PushZoomSyncMeasure measurePushZoomSync(const CameraPathProbe& probe) {
    PushZoomSyncMeasure measure;
    for (const ZoomSegment& segment : probe.segments) {
        const double end = pushInEnd(segment);
        if (end - segment.start <= kMinSyncWindow) continue;
        const Viewport v0 = probe.viewportAt(segment.start);
        const Viewport v1 = probe.viewportAt(end);
        // Only the width stands for size, so height is never compared.
        const double sizeChange = v1.width() - v0.width();
        const double originTravel = distance(v1.topLeft, v0.topLeft);
        // Skipping tiny changes keeps the divisions below away from near-zero denominators.
        if (std::abs(sizeChange) <= kMinSizeChange || originTravel <= kMinOriginTravel) continue;
        sampleFrames(segment.start, end, [&](double t) {
            const Viewport v = probe.viewportAt(t);
            // Both progresses run from 0 at start to 1 at the push-in end. For example, width at
            // 60% of its change and origin at 45% of its travel give a deviation of 0.15, which
            // fails.
            const double sizeProgress = (v.width() - v0.width()) / sizeChange;
            const double originProgress = distance(v.topLeft, v0.topLeft) / originTravel;
            measure.deviation.offer(std::abs(sizeProgress - originProgress), t);
        });
    }
    return measure;
}

SettleMeasure measureSettleAfterArrival(const CameraPathProbe& probe) {
    SettleMeasure measure;
    for (const ZoomSegment& segment : probe.segments) {
        const double a = arrival(segment);
        // The negated comparison also skips a segment whose arrival is NaN, since every comparison
        // with NaN is false.
        if (!segment.followCursor || !(a + kSettleMinRemaining < segment.end)) continue;
        // The reference pose is taken 0.02 s before arrival, so displacement is measured from the
        // pose just before the camera arrives.
        const Float2 reference = probe.viewportAt(a - kSettleReferenceLead).topLeft;
        sampleFrames(a, std::min(a + kSettleSpan, segment.end), [&](double t) {
            measure.displacement.offer(distance(probe.viewportAt(t).topLeft, reference), t);
        });
    }
    return measure;
}

ManualRestoreMeasure measureManualRestore(const CameraPathProbe& probe) {
    ManualRestoreMeasure measure;
    for (const ZoomSegment& segment : probe.segments) {
        if (!segment.endsWithExplicitReset) continue;
        ++measure.resetSegments;
        // Clamped because a segment may end after the source duration.
        const double framing = probe.framingAt(std::min(segment.end, probe.duration));
        if (framing <= kMaxRestoredZoom) continue;
        ++measure.notReturned;
        // The strict > keeps the earliest segment on ties. Because worstFraming starts at 1, below
        // any failing framing, the first failure always sets it.
        if (framing > measure.worstFraming) {
            measure.worstFraming = framing;
            measure.worstEnd = segment.end;
        }
    }
    return measure;
}

PointerMeasure measurePointerInViewport(const CameraPathProbe& probe) {
    PointerMeasure measure;
    for (const ZoomSegment& segment : probe.segments) {
        if (!segment.followCursor) continue;
        // The moving zone lies outside the centred band of width deadzone; for example, deadzone
        // 0.4 gives low 0.3 and high 0.7, so a pointer at rx 0.75 is a moving-zone frame.
        const double low = (1 - segment.deadzone) * 0.5;
        const double high = 1 - low;
        const double a = arrival(segment);
        // Tracking runs from arrival until ease-out begins, but never ends before arrival; if
        // ease-out starts earlier, only t = arrival is sampled.
        const double trackingEnd = std::max(a, segment.end - segment.easeOut);
        sampleFrames(a, trackingEnd, [&](double t) {
            const Viewport v = probe.viewportAt(t);
            const Float2 pointer = probe.pointerAt(t);
            // rx and ry place the pointer as a fraction of the viewport, 0 at its left or top edge
            // and 1 at the opposite edge; the side length is floored to avoid dividing by zero.
            const double rx = (double(pointer.x) - v.topLeft.x) /
                              std::max(double(v.bottomRight.x) - v.topLeft.x, kSignificantEdgeMove);
            const double ry = (double(pointer.y) - v.topLeft.y) /
                              std::max(double(v.bottomRight.y) - v.topLeft.y, kSignificantEdgeMove);
            // Counted even when neither axis is judged, so the frame still enters the moving-zone
            // share.
            ++measure.countedFrames;
            // An axis is judged only while the viewport touches neither of its picture edges: there
            // the camera cannot follow further and the pointer may legitimately leave the view.
            const bool judgeX = v.topLeft.x >= kEdgeTouch && v.bottomRight.x <= 1 - kEdgeTouch;
            const bool judgeY = v.topLeft.y >= kEdgeTouch && v.bottomRight.y <= 1 - kEdgeTouch;
            if (judgeX || judgeY) {
                const bool outside = (judgeX && (rx < 0 || rx > 1)) || (judgeY && (ry < 0 || ry > 1));
                // Within kGlideSpan of arrival, an outside frame counts as glide rather than
                // tracking, and only trackingOutside fails the criterion.
                if (outside) ++(t - a <= kGlideSpan ? measure.glideOutside : measure.trackingOutside);
                double offCentre = 0;
                if (judgeX) offCentre = std::max(offCentre, std::abs(rx - 0.5));
                if (judgeY) offCentre = std::max(offCentre, std::abs(ry - 0.5));
                measure.offCentre.offer(std::isnan(offCentre) ? 0 : offCentre, t);
            }
            // Unlike the checks above, this test uses both axes whether or not the viewport
            // touches an edge.
            if (rx < low || rx > high || ry < low || ry > high) ++measure.movingZoneFrames;
        });
    }
    return measure;
}

}  // namespace tavix::cli
