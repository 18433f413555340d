#include "model/effects/CameraPathStages.h"
#include "model/effects/Float2Math.h"
#include "model/effects/ViewCenter.h"

#include <algorithm>
#include <cstdlib>

namespace tavix {

std::vector<CameraPose> smoothCameraTrack(const std::vector<CameraPose>& samples, size_t n) {
    constexpr long kReach = 6;  // neighbours on each side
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

    for (long i = 0; i < count; ++i) {
        double sizeSum = 0, weightSum = 0;
        Float2 cornerSum{0, 0};
        float cornerWeightSum = 0;
        for (long j = std::max(i - kReach, 0L); j <= std::min(i + kReach, count - 1); ++j) {
            float w = 1 - static_cast<float>(std::labs(j - i)) / 7;
            sizeSum += w * sizes[j];
            weightSum += w;
            cornerSum = cornerSum + corners[j] * w;
            cornerWeightSum += w;
        }
        double meanSize = sizeSum / weightSum;
        Float2 meanCorner = cornerSum / cornerWeightSum;
        smoothed[i].framing = meanSize <= 0.0001 ? 10000 : 1 / meanSize;
        smoothed[i].target = meanCorner + static_cast<float>(meanSize / 2);
    }
    return smoothed;
}

}  // namespace tavix
