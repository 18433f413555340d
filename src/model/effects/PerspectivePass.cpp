#include "model/effects/CameraPathStages.h"
#include "model/effects/Clamp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavix {
namespace {

// A smoothstep on |x| in 0..1, mirrored for negative x.
double mirroredSmoothstep(double x) {
    double a = std::abs(x);
    double s = a * a * (3 - 2 * a);
    return x < 0 ? -s : s;
}

struct Angles {
    double yaw = 0, pitch = 0, roll = 0;
};

}  // namespace

std::vector<CameraPose> applyPerspective(std::vector<CameraPose> samples, size_t n, bool use3D, double yawAmplitude,
                                         double pitchAmplitude, double roll) {
    if (n == 0 || !use3D) return samples;
    const long count = static_cast<long>(std::min(n, samples.size()));

    // The tilt of one sample from its target and framing, before the angles are smoothed.
    const auto tiltOf = [&](const CameraPose& p) {
        float cx = clampTo((p.target.x - 0.5f) * 4, -1.0f, 1.0f);
        float cy = clampTo((p.target.y - 0.5f) * 4, -1.0f, 1.0f);
        double w = clampTo((p.framing - 1) * 2, 0.0, 1.0);  // the tilt fades in between framing 1 and 1.5
        return Angles{std::abs(yawAmplitude) * mirroredSmoothstep(cx) * w,
                      std::abs(pitchAmplitude) * mirroredSmoothstep(cy) * w, roll * w};
    };

    constexpr long kReach = 5;  // neighbours on each side
    constexpr long kWindow = 2 * kReach + 1;
    std::array<double, kReach + 1> weights{};
    for (long d = 0; d <= kReach; ++d) weights[d] = 1 - static_cast<double>(d) / 6;
    // Smoothed in place: the tilts of the window around sample i, taken before those samples are
    // overwritten, live in a ring indexed by j % kWindow.
    std::array<Angles, kWindow> ring{};
    long tilted = 0;  // samples whose tilts are in the ring: 0 ... tilted - 1
    for (long i = 0; i < count; ++i) {
        const long first = std::max(i - kReach, 0L);
        const long last = std::min(i + kReach, count - 1);
        for (; tilted <= last; ++tilted) ring[tilted % kWindow] = tiltOf(samples[tilted]);
        Angles sum;
        double weightSum = 0;
        for (long j = first; j <= last; ++j) {
            const Angles& a = ring[j % kWindow];
            double w = weights[j > i ? j - i : i - j];
            sum.yaw += w * a.yaw;
            sum.pitch += w * a.pitch;
            sum.roll += w * a.roll;
            weightSum += w;
        }
        samples[i].yaw = sum.yaw / weightSum;
        samples[i].pitch = sum.pitch / weightSum;
        samples[i].roll = sum.roll / weightSum;
    }
    return samples;
}

}  // namespace tavix
