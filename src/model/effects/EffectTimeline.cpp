/*
 * Sums the lengths of enabled segments and divides them by the duration, capping the share at 1.
 */
#include "model/effects/EffectTimeline.h"

#include <algorithm>

namespace tavix {

double EffectTimeline::coverage(double duration) const {
    if (duration <= 0) return 0;
    double covered = 0;
    for (const ZoomSegment& s : segments)
        if (s.enabled) covered += s.end - s.start;
    return std::min(covered / duration, 1.0);
}

}  // namespace tavix
