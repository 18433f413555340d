#include "editor/timeline/SegmentCoverage.h"

#include <algorithm>
#include <cmath>

namespace tavix::timeline {

SegmentCoverage::SegmentCoverage(const std::vector<ZoomSegment>& segments, Which which) {
    std::vector<std::pair<double, double>> ranges;
    ranges.reserve(segments.size());
    for (const ZoomSegment& segment : segments) {
        if (which == Which::enabledOnly && !segment.enabled) continue;
        if (!std::isfinite(segment.start) || !std::isfinite(segment.end) || segment.end < segment.start) continue;
        ranges.emplace_back(segment.start, segment.end);
    }
    std::ranges::sort(ranges);  // usually sorted already: the timeline keeps start order, drags aside
    for (const auto& range : ranges) {
        if (!spans_.empty() && range.first <= spans_.back().second)
            spans_.back().second = std::max(spans_.back().second, range.second);
        else
            spans_.push_back(range);
    }
}

bool SegmentCoverage::contains(double t) const {
    // The last span starting at or before t is the only one that can hold it.
    auto after = std::ranges::upper_bound(spans_, t, {}, &std::pair<double, double>::first);
    return after != spans_.begin() && t <= std::prev(after)->second;
}

}  // namespace tavix::timeline
