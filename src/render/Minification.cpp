#include "render/Minification.h"

#include "model/effects/CameraPose.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavix {
namespace {

// A picture drawn at 99.9 % of its size or more shows no aliasing worth a mip chain.
constexpr double kMinifiedBelow = 0.999;

}  // namespace

bool isDrawnSmallerThanSource(const Matrix4f& mvp, int sourceWidth, int sourceHeight, double outputWidth,
                              double outputHeight) {
    const std::array<Float2, 4> pictureCorners{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    std::array<Point, 4> px;
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<Float2> uv = projectToOutputUV(pictureCorners[i], mvp);
        if (!uv) return true;
        px[i] = {uv->x * outputWidth, uv->y * outputHeight};
    }
    const auto length = [](Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); };
    const double across = std::min(length(px[0], px[1]), length(px[3], px[2])) / std::max(sourceWidth, 1);
    const double down = std::min(length(px[0], px[3]), length(px[1], px[2])) / std::max(sourceHeight, 1);
    return std::min(across, down) < kMinifiedBelow;
}

}  // namespace tavix
