#include "model/effects/CameraPathStages.h"
#include "model/effects/Float2Math.h"
#include "model/effects/ViewCenter.h"

#include <algorithm>
#include <array>

namespace tavix {
namespace {

constexpr long kReach = 6;                  // neighbours on each side
constexpr long kWindow = 2 * kReach + 1;    // samples a smoothed one is made of

// Triangular weights 1 - |j - i| / 7 in single precision, indexed by |j - i|.
std::array<float, kReach + 1> windowWeights() {
    std::array<float, kReach + 1> w{};
    for (long d = 0; d <= kReach; ++d) w[d] = 1 - static_cast<float>(d) / 7;
    return w;
}

// A sample's visible size and the top-left corner of its view, as it came in.
struct View {
    double size = 0;
    Float2 corner;
};

View viewOf(const CameraPose& pose) {
    double s = 1 / std::max(pose.framing, 0.0001);
    return {s, clampCenter(pose.target, s) - static_cast<float>(s / 2)};
}

}  // namespace

std::vector<CameraPose> smoothCameraTrack(std::vector<CameraPose> samples, size_t n) {
    static const std::array<float, kReach + 1> weights = windowWeights();
    samples.resize(std::min(n, samples.size()));
    const long count = static_cast<long>(samples.size());

    // Smoothed in place: the views of the window around sample i, taken before those samples are
    // overwritten, live in a ring indexed by j % kWindow. When sample i is written, the ring holds the
    // views of i - kReach ... i + kReach.
    std::array<View, kWindow> ring{};
    long viewed = 0;  // samples whose views are in the ring: 0 ... viewed - 1
    for (long i = 0; i < count; ++i) {
        const long first = std::max(i - kReach, 0L);
        const long last = std::min(i + kReach, count - 1);
        for (; viewed <= last; ++viewed) ring[viewed % kWindow] = viewOf(samples[viewed]);

        // Size and weights are summed in double precision, corners in single precision, each in the order of j.
        double sizeSum = 0, weightSum = 0;
        float cornerX = 0, cornerY = 0, cornerWeightSum = 0;
        for (long j = first; j <= last; ++j) {
            const View& v = ring[j % kWindow];
            float w = weights[j > i ? j - i : i - j];
            sizeSum += w * v.size;
            weightSum += w;
            cornerX += v.corner.x * w;
            cornerY += v.corner.y * w;
            cornerWeightSum += w;
        }
        double meanSize = sizeSum / weightSum;
        Float2 meanCorner{cornerX / cornerWeightSum, cornerY / cornerWeightSum};
        samples[i].framing = meanSize <= 0.0001 ? 10000 : 1 / meanSize;
        samples[i].target = meanCorner + static_cast<float>(meanSize / 2);
    }
    return samples;
}

}  // namespace tavix
