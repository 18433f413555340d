#include "platform/x11/ClickCounter.h"

#include <cmath>

namespace tavix::x11 {

int64_t ClickCounter::press(uint32_t button, uint32_t timeMs, Point rootPixels) {
    int64_t count = 1;
    if (previous_ && previous_->button == button) {
        // Server times are 32-bit milliseconds that wrap around; the unsigned difference survives a wrap.
        const uint32_t elapsedMs = timeMs - previous_->timeMs;
        const double distance =
            std::hypot(rootPixels.x - previous_->rootPixels.x, rootPixels.y - previous_->rootPixels.y);
        if (elapsedMs <= kIntervalMs && distance <= kDistancePixels) count = previous_->count + 1;
    }
    previous_ = Press{button, timeMs, rootPixels, count};
    return count;
}

}  // namespace tavix::x11
