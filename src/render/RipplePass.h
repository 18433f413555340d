// Which clicks get a ripple in a frame, and the record each one hands to the GPU: every click of the
// project, in stored order, at most a window old (the ripple duration, at least 0.15 s) and with both
// coordinates, projected through the camera; at most kMaxRipples. Pure; any thread.
#pragma once

#include "model/RecordedEvent.h"
#include "model/effects/Matrix4.h"
#include "model/settings/RippleSettings.h"
#include "render/ContentRect.h"
#include "render/RippleInstance.h"

#include <array>
#include <vector>

namespace tavix {

// The shortest time a ripple stays visible, so short durations still show.
inline constexpr double kMinRippleWindow = 0.15;

struct RippleBatch {
    std::array<RippleInstance, kMaxRipples> instances;
    int count = 0;
};

RippleBatch collectRipples(const std::vector<RecordedEvent>& clicks, const RippleSettings& settings,
                           const Matrix4f& mvp, const ContentRect& rect, double framing, double t, double outputAspect);

}  // namespace tavix
