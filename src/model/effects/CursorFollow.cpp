#include "model/effects/CameraEaseCurve.h"
#include "model/effects/CameraPathStages.h"
#include "model/effects/Clamp.h"
#include "model/effects/Float2Math.h"

#include <algorithm>
#include <optional>
#include <string>

namespace tavix {
namespace {

constexpr double kRampLength = 0.25;      // the follow fades in over this long after the zoom-in
constexpr float kEdgeMargin = 0.04f;      // the pointer stays this share of the view inside its edges
constexpr float kSpeedUpPerHalfView = 5;  // outside the deadzone the speed grows by this per half view away...
constexpr double kFastExcess = 3;         // ...up to a pointer 3.5 half-views away or more (0.5 + this),
constexpr float kFastFactor = 16;         // which moves the camera at this multiple of the base speed
// While the follow fades in, the result may lie this much further (in picture widths, times the part of the
// fade still to come) from the pointer than the edge margin allows, so the fade is not cut short.
constexpr float kFadeInSlack = 2;
// The pointer the follow starts from, smoothed as the cursor is drawn by default, and the pointer it
// follows, smoothed a little more so the view moves more calmly than the cursor.
constexpr double kStartSmoothing = 0.7, kStartWindow = 0.12;
constexpr double kFollowSmoothing = 0.75, kFollowWindow = 0.14;
// A deadzone always leaves the pointer some room, and the view some room to move.
constexpr double kMinDeadzone = 0.05, kMaxDeadzone = 0.95;
constexpr float kReached = 1e-5f;       // a pointer this close to the centre needs no move
constexpr double kMinFraming = 0.0001;  // guards the view size against a degenerate pose

// Finds the first segment in list order with start <= t <= end. For a list sorted by start that is the
// first segment whose end is >= t, provided it has started: a binary search over the running maximum of
// the ends. Other lists are scanned.
class ActiveSegmentFinder {
public:
    explicit ActiveSegmentFinder(const std::vector<ZoomSegment>& segments) : segments_(segments) {
        sortedByStart_ = std::is_sorted(segments.begin(), segments.end(),
                                        [](const ZoomSegment& a, const ZoomSegment& b) { return a.start < b.start; });
        if (!sortedByStart_) return;
        runningMaxEnd_.reserve(segments.size());
        for (const ZoomSegment& s : segments)
            runningMaxEnd_.push_back(runningMaxEnd_.empty() ? s.end : std::max(runningMaxEnd_.back(), s.end));
    }

    const ZoomSegment* at(double t) const {
        if (!sortedByStart_) {
            for (const ZoomSegment& s : segments_)
                if (s.start <= t && t <= s.end) return &s;
            return nullptr;
        }
        auto it = std::lower_bound(runningMaxEnd_.begin(), runningMaxEnd_.end(), t);
        if (it == runningMaxEnd_.end()) return nullptr;
        const ZoomSegment& s = segments_[static_cast<size_t>(it - runningMaxEnd_.begin())];
        return s.start <= t ? &s : nullptr;
    }

private:
    const std::vector<ZoomSegment>& segments_;
    std::vector<double> runningMaxEnd_;
    bool sortedByStart_ = true;
};

// 0 when the zoom-in ends, rising along an S-curve to 1 over kRampLength.
double ramp(const ZoomSegment& s, double t) {
    double r = (t - (s.start + s.easeIn)) / kRampLength;
    if (r < 0.5) return 2 * r * r;
    if (r < 1) return 1 - 2 * (1 - r) * (1 - r);
    return 1;
}

// Keeps the axes of c within m of q (only the vertical one in 3D mode).
Float2 keepNear(Float2 c, Float2 q, float m, bool use3D) {
    if (!use3D) c.x = clampTo(c.x, q.x - m, q.x + m);
    c.y = clampTo(c.y, q.y - m, q.y + m);
    return c;
}

// The state carried from sample to sample.
struct FollowState {
    Float2 centre;                // C: where the follow aims
    Float2 panStart{0.5f, 0.5f};  // P
    std::string panKey;           // K
    bool following = false;       // F: the previous sample was in a follow phase
};

// One sample inside a pan to a waypoint: the centre moves along the eased pan from where it was when the
// pan began. `eligible`: the segment follows the pointer and has zoomed in.
void panStep(FollowState& st, const ZoomSegment& seg, std::vector<ZoomSegment::Waypoint>::const_iterator pan, double t,
             Float2 target, bool eligible, CameraEase ease) {
    std::string key = seg.id + "#" + std::to_string(pan - seg.waypoints.begin());
    if (key != st.panKey) {
        st.panStart = st.centre;
        st.panKey = std::move(key);
    }
    double e = value(ease, clampTo((t - pan->t) / seg.panDuration, 0.0, 1.0));
    if (st.following || !eligible) {
        st.centre = st.panStart + (pan->focus - st.panStart) * static_cast<float>(e);
        st.following = eligible;
    } else {
        st.centre = target;  // the first eligible sample falls inside a pan
        st.following = true;
    }
}

// The view of one held sample: its size and the pointer it keeps in sight.
struct HeldView {
    Float2 pointer;
    float size = 0;
    float half = 0;
};

// One sample of the hold: the centre moves towards the pointer once it leaves the deadzone, faster the
// further out it is: followSpeed picture widths per second at the base speed.
HeldView holdStep(FollowState& st, const ZoomSegment& seg, const CursorTrack& cursor, const CameraPose& pose, double t,
                  double step, bool use3D) {
    if (!st.following) st.centre = pose.target;  // the follow starts from where the camera is
    HeldView view;
    view.pointer = cursor.position(t, kFollowSmoothing, kFollowWindow);
    view.size = static_cast<float>(1 / std::max(pose.framing, kMinFraming));
    view.half = view.size / 2;
    const double dz = clampTo(seg.deadzone, kMinDeadzone, kMaxDeadzone);
    const double lo = (1 - dz) / 2;
    const double hi = 1 - lo;
    const Float2 rel = (view.pointer - (st.centre - view.half)) / view.size;
    const bool outside = rel.y < lo || rel.y > hi || (!use3D && (rel.x < lo || rel.x > hi));
    if (outside) {
        const Float2 delta = view.pointer - st.centre;
        const float d = length(delta);
        if (d > kReached) {
            const float excess = d / std::max(view.half, kReached) - 0.5f;
            const float factor = excess >= kFastExcess ? kFastFactor : 1 + kSpeedUpPerHalfView * std::max(excess, 0.0f);
            const auto move = static_cast<float>(std::min(factor * seg.followSpeed * step, static_cast<double>(d)));
            Float2 shift = delta / d * move;
            if (use3D) shift.x = 0;
            st.centre = st.centre + shift;
        }
    }
    st.centre = keepNear(st.centre, view.pointer, view.half - kEdgeMargin * view.size, use3D);
    st.following = true;
    return view;
}

}  // namespace

std::vector<CameraPose> applyCursorFollow(std::vector<CameraPose> samples, const std::vector<ZoomSegment>& segments,
                                          const CursorTrack& cursor, size_t n, double step, bool use3D,
                                          CameraEase ease) {
    if (n == 0) return samples;
    n = std::min(n, samples.size());
    ActiveSegmentFinder active(segments);
    FollowState st;
    st.centre = cursor.samples().empty() ? Float2{0.5f, 0.5f} : cursor.position(0, kStartSmoothing, kStartWindow);

    for (size_t i = 0; i < n; ++i) {
        CameraPose& pose = samples[i];
        const double t = step * static_cast<double>(i);
        const Float2 target = pose.target;
        double w = 0;                  // how far the result moves from the target to the follow centre
        std::optional<HeldView> held;  // a hold step ran: the result is kept near the pointer

        const ZoomSegment* seg = active.at(t);
        if (!seg) {
            st.following = false;
        } else {
            const bool eligible = seg->followCursor && t >= seg->start + seg->easeIn;
            const double holdEnd = std::max(seg->start + seg->easeIn, seg->end - seg->easeOut);
            const auto pan =
                std::find_if(seg->waypoints.begin(), seg->waypoints.end(),
                             [&](const ZoomSegment::Waypoint& wp) { return wp.t <= t && t < wp.t + seg->panDuration; });
            if (pan != seg->waypoints.end()) {
                panStep(st, *seg, pan, t, target, eligible, ease);
                w = 1;
            } else if (eligible && t <= holdEnd) {
                held = holdStep(st, *seg, cursor, pose, t, step, use3D);
                w = ramp(*seg, t);
            } else if (!eligible) {
                st.following = false;
            } else {
                if (!st.following) st.centre = target;  // zooming out keeps the last follow position
                w = ramp(*seg, t);
                st.following = true;
            }
        }

        Float2 result = target + (st.centre - target) * static_cast<float>(w);
        if (held)
            result =
                keepNear(result, held->pointer,
                         static_cast<float>(held->half - kEdgeMargin * held->size + kFadeInSlack * (1 - w)), use3D);
        pose.target = result;
    }
    return samples;
}

}  // namespace tavix
