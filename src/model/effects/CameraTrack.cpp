#include "model/effects/CameraTrack.h"

#include "model/effects/Float2Math.h"

namespace tavix {

CameraPose CameraTrack::pose(double t) const {
    if (samples.empty()) return CameraPose{};
    double x = (t - t0) / step;
    if (!(x >= 0)) return samples.front();  // before t0, or not a number: no extrapolation backwards
    if (x >= static_cast<double>(samples.size() - 1)) return samples.back();
    auto i = static_cast<size_t>(x);
    double f = x - static_cast<double>(i);
    const CameraPose& a = samples[i];
    const CameraPose& b = samples[i + 1];
    CameraPose p = a;
    p.target = a.target + (b.target - a.target) * static_cast<float>(f);
    p.yaw = a.yaw + (b.yaw - a.yaw) * f;
    p.pitch = a.pitch + (b.pitch - a.pitch) * f;
    p.roll = a.roll + (b.roll - a.roll) * f;
    p.framing = a.framing + (b.framing - a.framing) * f;
    return p;
}

}  // namespace tavix
