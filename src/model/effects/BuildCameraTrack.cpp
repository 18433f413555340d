#include "model/effects/CameraEaseCurve.h"
#include "model/effects/CameraPathStages.h"
#include "model/effects/Float2Math.h"
#include "model/effects/ViewCenter.h"

#include <algorithm>
#include <utility>

namespace tavix {
namespace {

constexpr double kChainGap = 1.5;       // neighbours closer than this in time...
constexpr float kChainDistance = 0.6f;  // ...and in focus travel on without returning to the full frame
constexpr double kFlatFov = 28;

bool chains(const ZoomSegment& from, const ZoomSegment& to) {
    return !from.endsWithExplicitReset && to.start - from.end < kChainGap &&
           distance(from.focus, to.focus) < kChainDistance;
}

}  // namespace

std::vector<KF> buildKeyframes(const std::vector<ZoomSegment>& segments) {
    constexpr Float2 kCentre{0.5f, 0.5f};
    std::vector<KF> keys;
    for (size_t i = 0; i < segments.size(); ++i) {
        const ZoomSegment& s = segments[i];
        bool fromPrev = i > 0 && chains(segments[i - 1], s);
        bool intoNext = i + 1 < segments.size() && chains(s, segments[i + 1]);
        Float2 endFocus = s.waypoints.empty() ? s.focus : s.waypoints.back().focus;
        if (!fromPrev) keys.push_back({s.start, 1, kCentre, 0});
        keys.push_back({s.start + s.easeIn, s.level, s.focus, s.motionBlur});
        if (intoNext) {
            keys.push_back({s.end, s.level, endFocus, s.motionBlur});
        } else {
            keys.push_back({std::max(s.start + s.easeIn, s.end - s.easeOut), s.level, endFocus, s.motionBlur});
            keys.push_back({s.end, 1, kCentre, 0});
        }
    }
    std::stable_sort(keys.begin(), keys.end(), [](const KF& a, const KF& b) { return a.t < b.t; });
    return keys;
}

std::vector<CameraPose> buildCameraTrack(const std::vector<ZoomSegment>& segments, size_t n, bool use3D,
                                         CameraEase ease, double step, double fov,
                                         std::vector<CameraPose> storage) {
    CameraPose initial;
    initial.fov = use3D ? fov : kFlatFov;
    // Storage far larger than the track (an earlier, longer recording's) is let go rather than kept
    // beneath a short track.
    if (storage.capacity() / 2 > n) storage = std::vector<CameraPose>();
    std::vector<CameraPose> poses = std::move(storage);
    poses.assign(n, initial);
    std::vector<KF> keys = buildKeyframes(segments);
    if (keys.empty()) return poses;  // nothing to zoom: every sample shows the full frame

    size_t next = 0;
    for (size_t i = 0; i < n; ++i) {
        CameraPose& p = poses[i];
        double t = step * static_cast<double>(i);
        if (!(t > keys.front().t)) {  // also a time that is not a number (a step that is not)
            p.target = keys.front().center;
            p.framing = 1;
            p.motionBlur = 0;
        } else if (t >= keys.back().t) {
            p.target = keys.back().center;
            p.framing = keys.back().zoom;
            p.motionBlur = keys.back().blur;
        } else {
            // b = the first keyframe at or after t. Sample times only grow, so the search goes on from where
            // the previous sample found its keyframe.
            if (!(keys[next].t < t) && next > 0 && keys[next - 1].t >= t) next = 0;
            while (keys[next].t < t) ++next;
            const KF& b = keys[next];
            const KF& a = keys[next - 1];
            double sA = a.zoom <= 0.001 ? 1000 : 1 / a.zoom;
            double sB = 1 / std::max(b.zoom, 0.001);
            Float2 cornerA = clampCenter(a.center, sA) - static_cast<float>(sA / 2);
            Float2 cornerB = clampCenter(b.center, sB) - static_cast<float>(sB / 2);
            // Between two equal views (a hold, or the full frame between segments) every eased term is a zero
            // difference, so the curve need not be solved.
            bool still = sA == sB && cornerA == cornerB && a.blur == b.blur;
            double dt = b.t - a.t;
            double e = dt <= 1e-9 || still ? 1 : value(ease, (t - a.t) / dt);
            Float2 corner = cornerA + (cornerB - cornerA) * static_cast<float>(e);
            double s = sA + (sB - sA) * e;
            p.target = corner + static_cast<float>(s / 2);
            p.framing = 1 / std::max(s, 0.0001);
            p.motionBlur = a.blur + (b.blur - a.blur) * e;
        }
    }
    return poses;
}

}  // namespace tavix
