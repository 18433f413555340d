// The ruler's ticks within a visible stretch of the timeline's content: one every tickStep seconds from 0
// to the recording's end (a single "0:00" without a recording), each with its label. Only the visible
// stretch is worked out, so a recording of hours costs no more than one of seconds.
// Thread: any. Pure; x in content points.
#pragma once

#include <string>
#include <vector>

namespace tavix::timeline {

// A label is drawn centred this far right of its tick, and reaches at most kLabelReach past it.
inline constexpr double kLabelOffset = 15;
inline constexpr double kLabelReach = 60;

struct RulerTick {
    double x = 0;
    std::string label;
    bool operator==(const RulerTick&) const = default;
};

// The ticks whose tick or label can show between content x `left` and `right` (left to right). None for a
// scale that is not positive.
std::vector<RulerTick> rulerTicks(double duration, double pxPerSec, double left, double right);

}  // namespace tavix::timeline
