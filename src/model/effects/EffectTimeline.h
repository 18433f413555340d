// The zoom segments the editor holds, with the sensitivity that produced them.
// Value type; main thread in the editor, any thread elsewhere.
#pragma once

#include "model/effects/Sensitivity.h"
#include "model/effects/ZoomSegment.h"

#include <vector>

namespace tavix {

struct EffectTimeline {
    std::vector<ZoomSegment> segments;
    Sensitivity sensitivity = Sensitivity::standard;
    bool isTooDense = false;

    // Share (0..1) of a duration in seconds covered by enabled segments; overlaps count twice, capped at 1.
    // 0 for a duration <= 0.
    double coverage(double duration) const;

    bool operator==(const EffectTimeline&) const = default;
};

}  // namespace tavix
