#include "model/effects/SampleTimeIndex.h"

#include <algorithm>
#include <cmath>

namespace tavix {

SampleTimeIndex::SampleTimeIndex(const std::vector<double>& times) {
    constexpr size_t kPerBucket = 8;
    if (times.size() < 2 * kPerBucket) return;
    double span = times.back() - times.front();
    size_t buckets = times.size() / kPerBucket;
    if (!(span > 0) || !std::isfinite(span)) return;
    origin_ = times.front();
    width_ = span / static_cast<double>(buckets);
    boundaries_.resize(buckets);
    bucketStarts_.resize(buckets + 1);
    for (size_t k = 0; k < buckets; ++k) {
        boundaries_[k] = origin_ + static_cast<double>(k) * width_;
        bucketStarts_[k] =
            static_cast<size_t>(std::lower_bound(times.begin(), times.end(), boundaries_[k]) - times.begin());
    }
    bucketStarts_[buckets] = times.size();
}

size_t SampleTimeIndex::firstAtOrAfter(const std::vector<double>& times, double t) const {
    if (width_ == 0 || !(t > origin_))
        return static_cast<size_t>(std::lower_bound(times.begin(), times.end(), t) - times.begin());
    const size_t last = boundaries_.size() - 1;
    double guess = std::floor((t - origin_) / width_);
    size_t k = guess >= static_cast<double>(last) ? last : static_cast<size_t>(guess);
    // Rounding may put t on the wrong side of a boundary: step to the bucket with boundary <= t < next.
    while (k > 0 && boundaries_[k] > t) --k;
    while (k < last && boundaries_[k + 1] <= t) ++k;
    // Every time before bucketStarts_[k] is < boundaries_[k] <= t; every time from bucketStarts_[k + 1] on is
    // >= the next boundary > t (or it is the end), so the answer lies between them.
    auto from = times.begin() + static_cast<long>(bucketStarts_[k]);
    auto to = times.begin() + static_cast<long>(bucketStarts_[k + 1]);
    return static_cast<size_t>(std::lower_bound(from, to, t) - times.begin());
}

}  // namespace tavix
