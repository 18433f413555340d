/*
 * Keeps the start and the first stop request as host-clock times and works out the length from
 * them, reading `now` only while no stop has been asked for.
 */
#include "capture/RecordingClock.h"

#include <algorithm>

namespace tavix {

RecordingClock::RecordingClock(Now now) : now_(std::move(now)) {}

void RecordingClock::markStarted() {
    startedAt_ = now_();
    stopRequestedAt_.reset();
}

void RecordingClock::markStopRequested() {
    if (startedAt_ && !stopRequestedAt_) stopRequestedAt_ = now_();
}

void RecordingClock::timelineBeganAt(double time) {
    if (!startedAt_) return;
    // After a stop, the start is capped at the stop time: a first frame arriving later gives zero
    // length.
    startedAt_ = stopRequestedAt_ ? std::min(time, *stopRequestedAt_) : time;
}

std::optional<double> RecordingClock::elapsed() const {
    if (!startedAt_) return std::nullopt;
    return std::max(0.0, stopRequestedAt_.value_or(now_()) - *startedAt_);
}

}  // namespace tavix
