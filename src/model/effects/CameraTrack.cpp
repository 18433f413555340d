/*
 * Looks up the camera at any time by linear interpolation between samples spaced step seconds
 * apart from t0, and reports the time of the first sample that holds a non-finite number.
 */
#include "model/effects/CameraTrack.h"

#include "model/effects/Float2Math.h"

#include <cmath>

namespace tavix {

CameraPose CameraTrack::pose(double t) const {
    if (samples.empty()) return CameraPose{};
    double x = (t - t0) / step;
    if (!(x >= 0)) return samples.front();  // before t0, or not a number: no extrapolation backwards
    // An x at or past the last index returns the last sample, so i + 1 below always stays inside
    // the vector. For example, 3 samples with x = 2.0 return samples[2].
    if (x >= static_cast<double>(samples.size() - 1)) return samples.back();
    auto i = static_cast<size_t>(x);
    // f is the share of the way from sample i to sample i + 1. For example, t0 = 0, step = 0.5 and
    // t = 0.8 give x = 1.6, i = 1 and f = 0.6.
    double f = x - static_cast<double>(i);
    const CameraPose& a = samples[i];
    const CameraPose& b = samples[i + 1];
    // Copying a keeps fov, motionBlur and every field not blended below at the earlier sample's
    // value.
    CameraPose p = a;
    p.target = a.target + (b.target - a.target) * static_cast<float>(f);
    p.yaw = a.yaw + (b.yaw - a.yaw) * f;
    p.pitch = a.pitch + (b.pitch - a.pitch) * f;
    p.roll = a.roll + (b.roll - a.roll) * f;
    p.framing = a.framing + (b.framing - a.framing) * f;
    return p;
}

std::optional<double> CameraTrack::firstUnsoundSampleTime() const {
    const auto finite = [](const CameraPose& p) {
        return std::isfinite(p.target.x) && std::isfinite(p.target.y) && std::isfinite(p.yaw) &&
               std::isfinite(p.pitch) && std::isfinite(p.roll) && std::isfinite(p.fov) && std::isfinite(p.framing) &&
               std::isfinite(p.motionBlur);
    };
    for (size_t i = 0; i < samples.size(); ++i)
        if (!finite(samples[i])) return t0 + static_cast<double>(i) * step;
    return std::nullopt;
}

}  // namespace tavix
