// The virtual camera sampled every step seconds from t0, looked up by time when a frame is drawn.
// Value type; any thread.
#pragma once

#include "model/effects/CameraPose.h"

#include <optional>
#include <vector>

namespace tavix {

struct CameraTrack {
    static constexpr double kStep = 1.0 / 60;

    std::vector<CameraPose> samples;
    double t0 = 0;
    double step = kStep;

    // The pose at time t (seconds), interpolated between the two samples around it (fov and motion blur
    // from the earlier one). Before the first sample (also for -inf or NaN) the first sample, from the last
    // sample on (also for +inf) the last; the default pose without samples.
    CameraPose pose(double t) const;

    // The time of the first sample holding a number that is not finite (no picture can be drawn with it:
    // it can only come from values beyond any range), or nothing when every sample is sound.
    std::optional<double> firstUnsoundSampleTime() const;

    bool operator==(const CameraTrack&) const = default;
};

}  // namespace tavix
