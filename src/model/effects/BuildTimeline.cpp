/*
 * Combines the manually placed zoom segments with automatically inferred ones into one timeline
 * sorted by start, and bounds how many segments and waypoints such a timeline can hold. Manual
 * segments are all kept; an automatic one joins only when it overlaps none of them.
 */
#include "model/effects/SegmentInference.h"

#include <algorithm>
#include <cmath>

namespace tavix {
namespace {

// Segments that only touch do not overlap.
bool overlaps(const ZoomSegment& a, const ZoomSegment& b) { return a.end > b.start && b.end > a.start; }

size_t zoomInMarks(const RecordingProject& project) {
    return size_t(std::ranges::count(project.events, RecordedEvent::Kind::zoomIn, &RecordedEvent::type));
}

}  // namespace

std::vector<ZoomSegment> buildTimeline(const RecordingProject& project, Sensitivity sensitivity,
                                       bool useAutoDetection) {
    std::vector<ZoomSegment> result = manualSegments(project);
    if (!useAutoDetection) return result;
    std::vector<ZoomSegment> automatic = inferAutoSegments(project, sensitivity);
    if (result.empty()) return automatic;

    // Only the first manualCount entries are manual; automatic segments appended in the loop are
    // not checked against each other.
    size_t manualCount = result.size();
    for (ZoomSegment& a : automatic) {
        bool overlapsManual = std::any_of(result.begin(), result.begin() + manualCount,
                                          [&](const ZoomSegment& m) { return overlaps(a, m); });
        if (!overlapsManual) result.push_back(std::move(a));
    }
    // Stable, so on an equal start a manual segment stays ahead of an automatic one.
    std::stable_sort(result.begin(), result.end(),
                     [](const ZoomSegment& a, const ZoomSegment& b) { return a.start < b.start; });
    return result;
}

size_t mostTimelineSegments(const RecordingProject& project) {
    constexpr double kCountable = 1e15;  // far beyond any recording, and exact in a double
    const double duration = project.recordingDuration();
    // Example: if shortestAutoSegment() were 2 s, a 10 s recording gives 5 stretches; a NaN or
    // huge duration is held to kCountable so the size_t conversion stays in range.
    const double stretches =
        std::isnan(duration) ? kCountable : std::floor(std::clamp(duration, 0.0, kCountable) / shortestAutoSegment());
    // Each automatic segment also comes from a group of clicks of its own.
    return std::min(size_t(stretches) + 1, project.clicks.size()) + zoomInMarks(project);
}

size_t mostTimelineWaypoints(const RecordingProject& project) { return zoomInMarks(project); }

}  // namespace tavix
