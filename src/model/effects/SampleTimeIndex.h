// Finds the first entry at or after a time in a list of ascending times, in O(1) on average and
// O(log n) at worst: a coarse table of buckets (about 8 entries each) narrows the binary search.
// The answer is exactly std::lower_bound's. Immutable after construction; any thread.
#pragma once

#include <cstddef>
#include <vector>

namespace tavix {

class SampleTimeIndex {
public:
    SampleTimeIndex() = default;
    // times must be ascending; the index keeps no reference to them.
    explicit SampleTimeIndex(const std::vector<double>& times);

    // The first position whose time is >= t (times.size() when none), as std::lower_bound over times.
    size_t firstAtOrAfter(const std::vector<double>& times, double t) const;

private:
    double origin_ = 0;
    double width_ = 0;                  // seconds per bucket; 0 without buckets
    std::vector<double> boundaries_;    // boundaries_[k] = origin_ + k * width_
    std::vector<size_t> bucketStarts_;  // first position with time >= boundaries_[k]; one extra: times.size()
};

}  // namespace tavix
