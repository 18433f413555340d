// Which times the zoom segments cover: their ranges merged into sorted, disjoint spans, so that asking
// about one time costs a binary search however many segments there are. Both ends of a range count as
// inside it.
// Thread: any. A value; build it again when the segments change.
#pragma once

#include "model/effects/ZoomSegment.h"

#include <utility>
#include <vector>

namespace tavix::timeline {

class SegmentCoverage {
public:
    enum class Which { all, enabledOnly };

    SegmentCoverage() = default;
    // A segment whose end lies before its start, or whose range is not finite, covers nothing.
    SegmentCoverage(const std::vector<ZoomSegment>& segments, Which which);

    // start ≤ t ≤ end for at least one of the segments.
    bool contains(double t) const;

private:
    std::vector<std::pair<double, double>> spans_;  // merged, in start order
};

}  // namespace tavix::timeline
