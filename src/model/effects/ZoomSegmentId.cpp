#include "model/effects/ZoomSegmentId.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace tavix {

std::string millisecondsText(double seconds) {
    double ms = std::trunc(seconds * 1000);
    if (std::isnan(ms)) ms = 0;
    constexpr double kLimit = 9.2e18;  // inside int64_t, so the conversion below is defined
    if (ms > kLimit) ms = kLimit;
    if (ms < -kLimit) ms = -kLimit;
    return std::to_string(static_cast<int64_t>(ms));
}

}  // namespace tavix
