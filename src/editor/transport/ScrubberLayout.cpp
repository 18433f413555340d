#include "editor/transport/ScrubberLayout.h"

#include <algorithm>

namespace tavix {

ScrubberLayout::ScrubberLayout(double widthPoints, double durationSeconds)
    // std::max keeps a NaN size or duration out too: the comparison fails and the floor is taken.
    : width_(std::max(kMinimumWidth, widthPoints)), duration_(std::max(kMinimumDuration, durationSeconds)) {}

double ScrubberLayout::fraction(double t) const {
    const double p = t / duration_;
    if (!(p > 0)) return 0;  // also NaN
    return std::min(p, 1.0);
}

ScrubberLayout::Span ScrubberLayout::block(double start, double end) const {
    const double left = x(start);
    return {left, std::max(x(end) - left, kMinimumBlockWidth)};
}

}  // namespace tavix
