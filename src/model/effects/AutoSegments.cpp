#include "model/effects/SegmentInference.h"

#include "model/RecordingSpan.h"
#include "model/effects/Clamp.h"
#include "model/effects/SensitivityGaps.h"
#include "model/effects/ZoomSegmentId.h"

#include <algorithm>
#include <limits>
#include <string>

namespace tavix {
namespace {

constexpr double kRapidClickGap = 0.4;     // a click this soon after another is a follow-up, never a candidate
constexpr double kAppChangeBefore = 0.05;  // an application switch this close before a click...
constexpr double kAppChangeAfter = 0.6;    // ...or this close after it makes the click a candidate
constexpr double kLeadIn = 0.35;           // the zoom starts this long before the first click
constexpr double kHold = 0.8;              // shortest stay after the last click
constexpr double kMinKeptLength = 0.3;     // shorter segments (cut at the end of the recording) are dropped
constexpr double kMinMergedLength = 0.25;
constexpr double kLowestLevel = 1.4;  // a group's zoom, when its clicks spread, is held to these
constexpr double kHighestLevel = 3.2;

// Sets level and the transition durations that follow from it: a stronger zoom enters and leaves slower.
void setAutoLevel(ZoomSegment& segment, double level) {
    double k = (level - 1) * 0.25 + 1;
    segment.level = level;
    segment.easeIn = ZoomSegment::kEaseIn * k;
    segment.easeOut = ZoomSegment::kEaseOut * k;
}

bool hasAppChangeNear(const RecordingProject& project, double t) {
    return std::any_of(project.appChanges.begin(), project.appChanges.end(), [t](const RecordedEvent& e) {
        return e.t >= t - kAppChangeBefore && e.t <= t + kAppChangeAfter;
    });
}

std::vector<const RecordedEvent*> candidateClicks(const RecordingProject& project, Sensitivity sensitivity) {
    constexpr double kNone = std::numeric_limits<double>::infinity();
    const std::span<const RecordedEvent> clicks = clicksOnRecording(project);
    std::vector<const RecordedEvent*> candidates;
    for (size_t i = 0; i < clicks.size(); ++i) {
        double t = clicks[i].t;
        double gapBefore = i > 0 ? t - clicks[i - 1].t : kNone;
        double gapAfter = i + 1 < clicks.size() ? clicks[i + 1].t - t : kNone;
        if (i > 0 && gapBefore < kRapidClickGap) continue;
        if (hasAppChangeNear(project, t) || gapBefore >= isolationGap(sensitivity) || gapAfter < kRapidClickGap)
            candidates.push_back(&clicks[i]);
    }
    return candidates;
}

std::vector<std::vector<const RecordedEvent*>> groupCandidates(const std::vector<const RecordedEvent*>& candidates,
                                                               Sensitivity sensitivity) {
    std::vector<std::vector<const RecordedEvent*>> groups;
    for (const RecordedEvent* c : candidates) {
        if (groups.empty() || !(c->t - groups.back().back()->t < mergeGap(sensitivity))) groups.emplace_back();
        groups.back().push_back(c);
    }
    return groups;
}

// The segment of one group, or nothing when no member has coordinates or it ends up too short.
std::optional<ZoomSegment> segmentOfGroup(const std::vector<const RecordedEvent*>& group, size_t number,
                                          double duration) {
    bool any = false;
    Float2 lo{}, hi{};
    for (const RecordedEvent* e : group) {
        if (!e->x || !e->y) continue;
        Float2 p{static_cast<float>(*e->x), static_cast<float>(*e->y)};
        if (!any) {
            lo = hi = p;
            any = true;
        } else {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    }
    if (!any) return std::nullopt;

    float extent = std::max(hi.x - lo.x, hi.y - lo.y);
    double level = extent < 0.05f ? ZoomSegment::kLevel : clampTo(0.55 / extent, kLowestLevel, kHighestLevel);
    double first = group.front()->t;
    double last = group.back()->t;

    ZoomSegment s;  // the defaults for everything not set here
    setAutoLevel(s, level);
    s.id = "auto_" + std::to_string(number) + "_" + millisecondsText(first);
    s.start = std::max(first - kLeadIn, 0.0);
    s.end = last + kHold + s.easeOut;
    double minimum = s.easeIn + kHold + s.easeOut;
    if (s.end - s.start < minimum) s.end = s.start + minimum;
    s.end = std::min(s.end, duration);
    if (!(s.end - s.start > kMinKeptLength)) return std::nullopt;

    s.sourceClickTime = first;
    s.focus = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
    return s;
}

// Folds each segment that starts before the previous kept one ends into that one.
std::vector<ZoomSegment> mergeOverlaps(std::vector<ZoomSegment> kept) {
    std::vector<ZoomSegment> merged;
    for (ZoomSegment& s : kept) {
        if (!merged.empty() && s.start < merged.back().end) {
            ZoomSegment& into = merged.back();
            into.end = std::max(into.end, s.end);
            into.focus = {(into.focus.x + s.focus.x) / 2, (into.focus.y + s.focus.y) / 2};
            setAutoLevel(into, std::min(into.level, s.level));
        } else {
            merged.push_back(std::move(s));
        }
    }
    std::erase_if(merged, [](const ZoomSegment& s) { return !(s.end - s.start > kMinMergedLength); });
    return merged;
}

}  // namespace

double shortestAutoSegment() {
    // The minimum length at the weakest zoom, whose transitions are the shortest.
    ZoomSegment weakest;
    setAutoLevel(weakest, std::min(kLowestLevel, ZoomSegment::kLevel));
    return weakest.easeIn + kHold + weakest.easeOut;
}

std::vector<ZoomSegment> inferAutoSegments(const RecordingProject& project, Sensitivity sensitivity) {
    auto candidates = candidateClicks(project, sensitivity);
    if (candidates.empty()) return {};
    double duration = project.recordingDuration();
    std::vector<ZoomSegment> kept;
    auto groups = groupCandidates(candidates, sensitivity);
    for (size_t number = 0; number < groups.size(); ++number)
        if (auto s = segmentOfGroup(groups[number], number, duration)) kept.push_back(std::move(*s));
    return mergeOverlaps(std::move(kept));
}

}  // namespace tavix
