#include "model/effects/CameraEaseCurve.h"
#include "model/effects/CameraPathStages.h"
#include "model/effects/Clamp.h"
#include "model/effects/Float2Math.h"

#include <algorithm>
#include <string>

namespace tavix {
namespace {

constexpr double kRampLength = 0.25;  // the follow fades in over this long after the zoom-in
constexpr float kEdgeMargin = 0.04f;  // the pointer stays this share of the view inside its edges
constexpr double kFastExcess = 3;     // a pointer 3.5 half-views away or more (0.5 + this)...
constexpr float kFastFactor = 16;     // ...moves the camera at this multiple of the base speed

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

}  // namespace

std::vector<CameraPose> applyCursorFollow(std::vector<CameraPose> samples, const std::vector<ZoomSegment>& segments,
                                          const CursorTrack& cursor, size_t n, double step, bool use3D,
                                          CameraEase ease) {
    if (n == 0) return samples;
    n = std::min(n, samples.size());
    ActiveSegmentFinder active(segments);
    FollowState st;
    st.centre = cursor.samples().empty() ? Float2{0.5f, 0.5f} : cursor.position(0, 0.7, 0.12);

    for (size_t i = 0; i < n; ++i) {
        CameraPose& pose = samples[i];
        double t = step * static_cast<double>(i);
        const Float2 T = pose.target;
        double w = 0;
        bool stepped = false;  // a follow step ran: the result is kept near the pointer
        Float2 q{};
        float size = 0, half = 0;

        const ZoomSegment* seg = active.at(t);
        if (!seg) {
            st.following = false;
        } else {
            bool eligible = seg->followCursor && t >= seg->start + seg->easeIn;
            double holdEnd = std::max(seg->start + seg->easeIn, seg->end - seg->easeOut);
            bool inHold = eligible && t <= holdEnd;

            auto pan = std::find_if(seg->waypoints.begin(), seg->waypoints.end(), [&](const ZoomSegment::Waypoint& wp) {
                return wp.t <= t && t < wp.t + seg->panDuration;
            });
            if (pan != seg->waypoints.end()) {
                std::string key = seg->id + "#" + std::to_string(pan - seg->waypoints.begin());
                if (key != st.panKey) {
                    st.panStart = st.centre;
                    st.panKey = std::move(key);
                }
                double e = value(ease, clampTo((t - pan->t) / seg->panDuration, 0.0, 1.0));
                if (st.following || !eligible) {
                    st.centre = st.panStart + (pan->focus - st.panStart) * static_cast<float>(e);
                    st.following = eligible;
                } else {
                    st.centre = T;  // the first eligible sample falls inside a pan
                    st.following = true;
                }
                w = 1;
            } else if (inHold) {
                if (!st.following) st.centre = T;  // the follow starts from where the camera is
                q = cursor.position(t, 0.75, 0.14);
                size = static_cast<float>(1 / std::max(pose.framing, 0.0001));
                half = size / 2;
                double dz = clampTo(seg->deadzone, 0.05, 0.95);
                double lo = (1 - dz) / 2;
                double hi = 1 - lo;
                Float2 rel = (q - (st.centre - half)) / size;
                bool outside = rel.y < lo || rel.y > hi || (!use3D && (rel.x < lo || rel.x > hi));
                if (outside) {
                    Float2 delta = q - st.centre;
                    float d = length(delta);
                    if (d > 1e-5f) {
                        float ratio = d / std::max(half, 1e-5f);
                        float excess = ratio - 0.5f;
                        float factor = excess >= kFastExcess ? kFastFactor : 1 + 5 * std::max(excess, 0.0f);
                        auto move =
                            static_cast<float>(std::min(factor * seg->followSpeed / 60, static_cast<double>(d)));
                        Float2 shift = delta / d * move;
                        if (use3D) shift.x = 0;
                        st.centre = st.centre + shift;
                    }
                }
                st.centre = keepNear(st.centre, q, half - kEdgeMargin * size, use3D);
                w = ramp(*seg, t);
                st.following = true;
                stepped = true;
            } else if (!eligible) {
                st.following = false;
            } else {
                if (!st.following) st.centre = T;  // zooming out keeps the last follow position
                w = ramp(*seg, t);
                st.following = true;
            }
        }

        Float2 result = T + (st.centre - T) * static_cast<float>(w);
        if (stepped) result = keepNear(result, q, static_cast<float>(half - kEdgeMargin * size + 2 * (1 - w)), use3D);
        pose.target = result;
    }
    return samples;
}

}  // namespace tavix
