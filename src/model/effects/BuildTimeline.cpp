#include "model/effects/SegmentInference.h"

#include <algorithm>

namespace tavix {
namespace {

// Segments that only touch do not overlap.
bool overlaps(const ZoomSegment& a, const ZoomSegment& b) { return a.end > b.start && b.end > a.start; }

}  // namespace

std::vector<ZoomSegment> buildTimeline(const RecordingProject& project, Sensitivity sensitivity,
                                       bool useAutoDetection) {
    std::vector<ZoomSegment> result = manualSegments(project);
    if (!useAutoDetection) return result;
    std::vector<ZoomSegment> automatic = inferAutoSegments(project, sensitivity);
    if (result.empty()) return automatic;

    size_t manualCount = result.size();
    for (ZoomSegment& a : automatic) {
        bool overlapsManual = std::any_of(result.begin(), result.begin() + manualCount,
                                          [&](const ZoomSegment& m) { return overlaps(a, m); });
        if (!overlapsManual) result.push_back(std::move(a));
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const ZoomSegment& a, const ZoomSegment& b) { return a.start < b.start; });
    return result;
}

}  // namespace tavix
