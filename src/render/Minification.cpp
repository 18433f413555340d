#include "render/Minification.h"

#include "model/effects/CameraPose.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavix {
namespace {

// A picture drawn at 99.9 % of its size or more shows no aliasing worth a mip chain.
constexpr double kMinifiedBelow = 0.999;
// Clip w of the picture's corners this close (relative) to each other: a flat placement.
constexpr double kFlatW = 1e-5;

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

bool neverSamplesLevelZero(const Matrix4f& mvp, int sourceWidth, int sourceHeight, double outputWidth,
                           double outputHeight) {
    if (sourceWidth <= 0 || sourceHeight <= 0) return false;
    // The output pixel of picture corners (0, 0), (1, 0), (0, 1) and (1, 1), as the frame pass places them.
    const std::array<Float2, 4> corners{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
    std::array<Point, 4> px;
    std::array<double, 4> w;
    for (size_t i = 0; i < 4; ++i) {
        const auto clip = mvp * std::array<float, 4>{corners[i].x - 0.5f, 0.5f - corners[i].y, 0, 1};
        if (clip[3] <= 1e-6f) return false;  // behind the camera
        w[i] = clip[3];
        px[i] = {(clip[0] / clip[3] + 1) * 0.5 * outputWidth, (1 - clip[1] / clip[3]) * 0.5 * outputHeight};
    }
    for (double wi : w)
        if (std::abs(wi - w[0]) > kFlatW * w[0]) return false;  // perspective: the scale varies
    // Output pixels per source pixel along the picture's u and v; the inverse gives source pixels per
    // output pixel along x and y, whose largest component is the least level of detail GL may take.
    const double ax = (px[1].x - px[0].x) / sourceWidth, ay = (px[1].y - px[0].y) / sourceWidth;
    const double bx = (px[2].x - px[0].x) / sourceHeight, by = (px[2].y - px[0].y) / sourceHeight;
    const double det = ax * by - ay * bx;
    if (std::abs(det) < 1e-12) return false;
    const double texelsPerPixel = std::max({std::abs(by), std::abs(ay), std::abs(bx), std::abs(ax)}) / std::abs(det);
    return texelsPerPixel >= kLevelOneTexelsPerPixel;
}

}  // namespace tavix
