/*
 * Builds the marker lane's data from a recording and its zoom segments, then answers range, hit
 * and tooltip queries over it. setRecording copies click times and zoom marks in the recording's
 * order, which the binary searches take to be time order. setSegments builds two coverages:
 * enabled segments decide a click's size and colour, all segments decide its tooltip.
 * clicksBetween and marksBetween return index ranges that markerAt and the lane's canvas walk, so
 * each visits only markers near the times asked about.
 */
#include "editor/timeline/MarkerLane.h"

#include "model/RecordingSpan.h"

#include <algorithm>
#include <cmath>

namespace tavix::timeline {
namespace {

constexpr char kAttachedTip[] = "已挂效果 · 双击移除";
constexpr char kLooseTip[] = "素材点 · 双击提升为效果";
constexpr char kZoomInTip[] = "手动放大标记";
constexpr char kZoomOutTip[] = "手动还原标记";

// Half the drawn width, but never under kMinHitHalfWidth: a 2-pt tick reaches max(1, 3) = 3
// points, an 8-pt linked click reaches 4.
double hitHalfWidth(double drawnWidth) { return std::max(drawnWidth / 2, kMinHitHalfWidth); }

}  // namespace

void MarkerLane::setRecording(const RecordingProject* project) {
    // Cleared before the null check, so a missing project leaves an empty lane rather than the
    // last recording's markers.
    clickTimes_.clear();
    marks_.clear();
    if (!project) return;
    // Only the marks on the recording: those after the end of a movie cut short would be drawn past its lanes.
    const std::span<const RecordedEvent> clicks = clicksOnRecording(*project);
    clickTimes_.reserve(clicks.size());
    for (const RecordedEvent& click : clicks) clickTimes_.push_back(click.t);
    // Only zoom-in and zoom-out events become marks; zoomIn false means a zoom-out mark.
    for (const RecordedEvent& event : eventsOnRecording(*project))
        if (event.type == RecordedEvent::Kind::zoomIn || event.type == RecordedEvent::Kind::zoomOut)
            marks_.push_back({event.t, event.type == RecordedEvent::Kind::zoomIn});
}

void MarkerLane::setSegments(const std::vector<ZoomSegment>& segments) {
    // Rebuilt whole on every call; nothing is kept from earlier segments.
    linked_ = SegmentCoverage(segments, SegmentCoverage::Which::enabledOnly);
    attached_ = SegmentCoverage(segments, SegmentCoverage::Which::all);
}

std::pair<size_t, size_t> MarkerLane::clicksBetween(double t0, double t1) const {
    // lower_bound on t0 and upper_bound on t1 turn the inclusive [t0, t1] into a half-open index
    // range: times {1, 2, 2, 3} asked for [2, 2] give {1, 3}. When t1 < t0 the second search
    // returns first, so the range is empty.
    const auto first = std::ranges::lower_bound(clickTimes_, t0);
    const auto last = std::upper_bound(first, clickTimes_.end(), t1);
    return {size_t(first - clickTimes_.begin()), size_t(last - clickTimes_.begin())};
}

std::pair<size_t, size_t> MarkerLane::marksBetween(double t0, double t1) const {
    const auto first = std::ranges::lower_bound(marks_, t0, {}, &ZoomMark::t);
    // upper_bound passes the searched value first, so this comparator takes (time, mark) rather
    // than using the projection.
    const auto last = std::upper_bound(first, marks_.end(), t1, [](double t, const ZoomMark& m) { return t < m.t; });
    return {size_t(first - marks_.begin()), size_t(last - marks_.begin())};
}

std::optional<LaneMarker> MarkerLane::markerAt(double x, double pxPerSec) const {
    // NaN fails pxPerSec > 0, so a NaN, zero or negative scale finds nothing.
    if (!(pxPerSec > 0) || !std::isfinite(x)) return std::nullopt;
    const auto near = [&](double t, double drawnWidth) {
        return std::abs(t * pxPerSec - x) <= hitHalfWidth(drawnWidth);
    };

    // Marks first: they are drawn above the clicks. Within each group the last one drawn wins.
    const double markReach = hitHalfWidth(kMarkTickWidth) / pxPerSec;
    // The pointer's reach in seconds: at 100 px/s a mark reaches 3/100 = 0.03 s, so x = 250
    // searches [2.47, 2.53].
    const auto [firstMark, lastMark] = marksBetween(x / pxPerSec - markReach, x / pxPerSec + markReach);
    // Counts down from lastMark − 1 to firstMark, so the later mark, drawn on top, wins; the
    // post-decrement test stays correct when firstMark is 0.
    for (size_t i = lastMark; i-- > firstMark;)
        if (near(marks_[i].t, kMarkTickWidth))
            return LaneMarker{marks_[i].zoomIn ? LaneMarker::Kind::zoomIn : LaneMarker::Kind::zoomOut, int(i),
                              marks_[i].t};

    // The window uses the larger linked size so it holds every candidate; each click is then
    // tested with its own size (an unlinked one reaches max(2.5, 3) = 3 points).
    const double clickReach = hitHalfWidth(kLinkedMarkerSize) / pxPerSec;
    const auto [firstClick, lastClick] = clicksBetween(x / pxPerSec - clickReach, x / pxPerSec + clickReach);
    for (size_t i = lastClick; i-- > firstClick;) {
        const double t = clickTimes_[i];
        if (near(t, markerSize(isLinked(t)))) return LaneMarker{LaneMarker::Kind::click, int(i), t};
    }
    return std::nullopt;
}

std::string MarkerLane::tooltip(const LaneMarker& marker) const {
    switch (marker.kind) {
        case LaneMarker::Kind::zoomIn:
            return kZoomInTip;
        case LaneMarker::Kind::zoomOut:
            return kZoomOutTip;
        case LaneMarker::Kind::click:
            break;
    }
    // Clicks fall through to here: a click inside any segment, even a disabled one, gets the
    // attached tip.
    return isAttached(marker.t) ? kAttachedTip : kLooseTip;
}

}  // namespace tavix::timeline
