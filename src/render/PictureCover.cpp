#include "render/PictureCover.h"

#include "model/effects/CameraPose.h"

#include <array>
#include <cmath>

namespace tavix {
namespace {

// Beyond the corner radius, a margin for the half-pixel coverage ramp of the frame pass's edge.
constexpr double kEdgeMarginPx = 1.5;

// z of the cross product (b - a) x (p - a): which side of the edge a -> b the point p lies on.
double side(Float2 a, Float2 b, Float2 p) {
    return static_cast<double>(b.x - a.x) * (p.y - a.y) - static_cast<double>(b.y - a.y) * (p.x - a.x);
}

}  // namespace

std::optional<PixelBox> pixelsCoveredByPicture(const Matrix4f& mvp, const ContentRect& rect, double cornerRadius,
                                               double outputWidth, double outputHeight) {
    const double rectLeft = rect.origin.x * outputWidth, rectTop = rect.origin.y * outputHeight;
    const double rectWidth = rect.size.x * outputWidth, rectHeight = rect.size.y * outputHeight;
    const double inset = std::max(cornerRadius, 0.0) * std::min(rectWidth, rectHeight) + kEdgeMarginPx;
    PixelBox box{static_cast<int>(std::ceil(rectLeft + inset)), static_cast<int>(std::ceil(rectTop + inset)),
                 static_cast<int>(std::floor(rectLeft + rectWidth - inset)),
                 static_cast<int>(std::floor(rectTop + rectHeight - inset))};
    box.left = std::max(box.left, 0);
    box.top = std::max(box.top, 0);
    box.right = std::min(box.right, static_cast<int>(outputWidth));
    box.bottom = std::min(box.bottom, static_cast<int>(outputHeight));
    if (box.right <= box.left || box.bottom <= box.top) return std::nullopt;

    // The picture's corners on the output, in pixels; a corner behind the camera gives up.
    std::array<Float2, 4> quad;
    const std::array<Float2, 4> pictureCorners{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<Float2> uv = projectToOutputUV(pictureCorners[i], mvp);
        if (!uv || !std::isfinite(uv->x) || !std::isfinite(uv->y)) return std::nullopt;
        quad[i] = {static_cast<float>(uv->x * outputWidth), static_cast<float>(uv->y * outputHeight)};
    }
    // The projected picture is a convex quadrilateral: the box's corners must all lie on the inner side
    // of each of its edges (whichever way round the quad runs).
    const std::array<Float2, 4> boxCorners{{{static_cast<float>(box.left), static_cast<float>(box.top)},
                                            {static_cast<float>(box.right), static_cast<float>(box.top)},
                                            {static_cast<float>(box.right), static_cast<float>(box.bottom)},
                                            {static_cast<float>(box.left), static_cast<float>(box.bottom)}}};
    int positive = 0, negative = 0;
    for (size_t edge = 0; edge < 4; ++edge)
        for (const Float2 corner : boxCorners) {
            const double s = side(quad[edge], quad[(edge + 1) % 4], corner);
            if (s > 0)
                ++positive;
            else if (s < 0)
                ++negative;
            else
                return std::nullopt;  // on an edge: not safely inside
        }
    if (positive != 16 && negative != 16) return std::nullopt;
    return box;
}

}  // namespace tavix
