#include "model/effects/CameraPathStages.h"
#include "model/effects/Float2Math.h"
#include "model/effects/ViewCenter.h"

#include <algorithm>
#include <array>

namespace tavix {
namespace {

constexpr long kReach = 6;  // neighbours on each side

// Triangular weights 1 - |j - i| / 7 in single precision, indexed by |j - i|.
std::array<float, kReach + 1> windowWeights() {
    std::array<float, kReach + 1> w{};
    for (long d = 0; d <= kReach; ++d) w[d] = 1 - static_cast<float>(d) / 7;
    return w;
}

}  // namespace

std::vector<CameraPose> smoothCameraTrack(const std::vector<CameraPose>& samples, size_t n) {
    static const std::array<float, kReach + 1> weights = windowWeights();
    std::vector<CameraPose> smoothed(samples.begin(), samples.begin() + static_cast<long>(std::min(n, samples.size())));
    const long count = static_cast<long>(smoothed.size());

    // Each sample's visible size and the top-left corner of its view, computed once.
    std::vector<double> sizes(smoothed.size());
    std::vector<Float2> corners(smoothed.size());
    for (long j = 0; j < count; ++j) {
        double s = 1 / std::max(samples[j].framing, 0.0001);
        sizes[j] = s;
        corners[j] = clampCenter(samples[j].target, s) - static_cast<float>(s / 2);
    }

    // Size and weights are summed in double precision, corners in single precision, each in the order of j.
    for (long i = 0; i < count; ++i) {
        double sizeSum = 0, weightSum = 0;
        float cornerX = 0, cornerY = 0, cornerWeightSum = 0;
        for (long j = std::max(i - kReach, 0L); j <= std::min(i + kReach, count - 1); ++j) {
            float w = weights[j > i ? j - i : i - j];
            sizeSum += w * sizes[j];
            weightSum += w;
            cornerX += corners[j].x * w;
            cornerY += corners[j].y * w;
            cornerWeightSum += w;
        }
        double meanSize = sizeSum / weightSum;
        Float2 meanCorner{cornerX / cornerWeightSum, cornerY / cornerWeightSum};
        smoothed[i].framing = meanSize <= 0.0001 ? 10000 : 1 / meanSize;
        smoothed[i].target = meanCorner + static_cast<float>(meanSize / 2);
    }
    return smoothed;
}

}  // namespace tavix
