/*
 * Builds a time-sorted cursor path from a project's pointer events and click times, then answers
 * position queries at any time. The constructor fills samples_, sampleTimes_ and timeIndex_
 * together, and every firstSampleAtOrAfter search relies on sampleTimes_ mirroring samples_ in
 * order. position starts from rawPosition's interpolated point. It then asks effectiveSmoothing,
 * which uses nearestClickDistance, how far to pull that point toward a Gaussian-weighted mean of
 * nearby samples.
 */
#include "model/effects/CursorTrack.h"

#include "model/effects/Float2Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavix {
namespace {

bool isPointerKind(RecordedEvent::Kind kind) {
    using Kind = RecordedEvent::Kind;
    return kind == Kind::click || kind == Kind::up || kind == Kind::move || kind == Kind::scroll;
}

}  // namespace

CursorTrack::CursorTrack(const RecordingProject& project) {
    samples_.reserve(project.events.size());  // nearly all are pointer events
    for (const RecordedEvent& e : project.events) {
        // A pointer event lacking either coordinate adds no sample.
        if (!isPointerKind(e.type) || !e.x || !e.y) continue;
        samples_.push_back({e.t, {static_cast<float>(*e.x), static_cast<float>(*e.y)}});
    }
    // The stable sort keeps events with equal times in their recorded order.
    std::stable_sort(samples_.begin(), samples_.end(), [](const Sample& a, const Sample& b) { return a.t < b.t; });
    sampleTimes_.reserve(samples_.size());
    for (const Sample& s : samples_) sampleTimes_.push_back(s.t);
    timeIndex_ = SampleTimeIndex(sampleTimes_);
    clickTimes_.reserve(project.clicks.size());
    for (const RecordedEvent& click : project.clicks) clickTimes_.push_back(click.t);
    // When the click times are ascending, nearestClickDistance may binary-search them; otherwise
    // it scans.
    clickTimesAscending_ = std::is_sorted(clickTimes_.begin(), clickTimes_.end());
}

Float2 CursorTrack::rawPosition(double t) const {
    if (samples_.empty()) return {0.5f, 0.5f};
    if (t <= samples_.front().t) return samples_.front().p;
    if (samples_.back().t <= t) return samples_.back().p;
    // t lies strictly between the first and last sample times here, so i is normally at least 1.
    // The check only guards the index below.
    size_t i = firstSampleAtOrAfter(t);
    if (i == 0) return samples_.front().p;
    const Sample& a = samples_[i - 1];
    const Sample& b = samples_[i];
    double dt = b.t - a.t;
    // Two samples at nearly the same time would divide by about zero, so the later sample's point
    // is used.
    if (dt <= 1e-9) return b.p;
    float f = static_cast<float>((t - a.t) / dt);
    return a.p + (b.p - a.p) * f;
}

// The smallest |c - t| over the click times that a scan from the start would visit: every click up to and
// including the first one later than t + anchorWindow. For ascending click times that is the nearer of the
// two neighbours of t, found by binary search.
double CursorTrack::nearestClickDistance(double t) const {
    double best = std::numeric_limits<double>::infinity();
    auto consider = [&](double c) {
        double d = std::abs(c - t);
        if (d < best) best = d;
    };
    if (!clickTimesAscending_) {
        for (double c : clickTimes_) {
            consider(c);
            if (c > t + anchorWindow_) break;
        }
        return best;
    }
    auto it = std::lower_bound(clickTimes_.begin(), clickTimes_.end(), t);
    if (it != clickTimes_.end()) consider(*it);
    if (it != clickTimes_.begin()) consider(*(it - 1));
    return best;
}

double CursorTrack::effectiveSmoothing(double t, double smoothing) const {
    if (clickTimes_.empty()) return smoothing;
    double d = nearestClickDistance(t);
    // The smoothing fades linearly toward a click. With anchorWindow 0.08, a click 0.02 s away
    // gives smoothing * 0.25, and a query exactly on a click gives 0, which makes position return
    // the raw point.
    if (d < anchorWindow_) return smoothing * (d / anchorWindow_);
    return smoothing;
}

Float2 CursorTrack::position(double t, double smoothing, double window) const {
    if (samples_.empty()) return {0.5f, 0.5f};
    if (samples_.size() == 1) return samples_.front().p;
    Float2 raw = rawPosition(t);
    double s = effectiveSmoothing(t, smoothing);
    // Negligible smoothing skips the kernel and its cost entirely.
    if (s <= 0.001) return raw;

    constexpr double kMinSigma = 0.004;  // even a tiny window averages over a few milliseconds
    // The kernel width scales with window and smoothing. For example, window 0.12 and s 0.7 give
    // sigma 0.021 and reach 0.0525 s; samples further away than that are not summed.
    double sigma = std::max(window * s * 0.25, kMinSigma);
    double reach = 2.5 * sigma;
    auto it = samples_.begin() + static_cast<long>(firstSampleAtOrAfter(t - reach));
    // No sample at or after t - reach leaves nothing to average.
    if (it == samples_.end()) return raw;

    Float2 sum{0, 0};
    float weightTotal = 0;
    for (; it != samples_.end() && it->t <= t + reach; ++it) {
        double dt = it->t - t;
        float w = static_cast<float>(std::exp(-0.5 * dt * dt / (sigma * sigma)));
        sum = sum + it->p * w;
        weightTotal += w;
    }
    if (weightTotal <= 0.0001) return raw;
    Float2 mean = sum / weightTotal;
    // The result moves from the raw point toward the mean by the share s, so s = 1 returns the
    // mean itself.
    return raw + (mean - raw) * static_cast<float>(s);
}

}  // namespace tavix
