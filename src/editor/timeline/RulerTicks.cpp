#include "editor/timeline/RulerTicks.h"

#include "editor/timeline/TimelineScale.h"

#include <algorithm>
#include <cmath>

namespace tavix::timeline {

std::vector<RulerTick> rulerTicks(double duration, double pxPerSec, double left, double right) {
    std::vector<RulerTick> ticks;
    if (!(pxPerSec > 0) || !std::isfinite(pxPerSec) || !(right >= left)) return ticks;
    const double step = tickStep(pxPerSec);
    // Every step is a whole multiple of 0.5, so k × step is exactly the time that adding step k times gives.
    const double first = std::max(0.0, std::ceil((left - kLabelReach) / pxPerSec / step));
    const double last = std::floor(std::min(std::max(duration, 0.0), right / pxPerSec) / step);
    for (double k = first; k <= last; ++k) {
        const double t = k * step;
        ticks.push_back({t * pxPerSec, rulerLabel(t, pxPerSec)});
    }
    return ticks;
}

}  // namespace tavix::timeline
