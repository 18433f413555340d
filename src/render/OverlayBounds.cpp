#include "render/OverlayBounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavix {
namespace {

// As the picture-in-picture shader's kShadowSpread + kShadowDrop: how far past the shape its shadow reaches,
// in the shape's heights.
constexpr double kPiPShadowReach = 0.18 + 0.04;

// The box of the output UV rectangle [left, right] x [top, bottom], widened by the margin. Coordinates that
// are not finite give an empty box.
PixelBox uvBox(double left, double top, double right, double bottom, double outputWidth, double outputHeight) {
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) return {};
    // Far enough outside any output to mean "past the edge", small enough for an int.
    constexpr double kLimit = 1 << 24;
    const auto pixel = [&](double uv, double size, double margin, bool up) {
        const double p = std::clamp(uv * size + margin, -kLimit, kLimit);
        return static_cast<int>(up ? std::ceil(p) : std::floor(p));
    };
    const double m = kOverlayBoundsMarginPx;
    return PixelBox{
        pixel(std::min(left, right), outputWidth, -m, false), pixel(std::min(top, bottom), outputHeight, -m, false),
        pixel(std::max(left, right), outputWidth, m, true), pixel(std::max(top, bottom), outputHeight, m, true)};
}

}  // namespace

PixelBox rippleBounds(const RippleInstance& ripple, double outputWidth, double outputHeight) {
    // The quad: maxRadius output heights about the centre, across as well as down.
    const double halfX = ripple.maxRadius / std::max<double>(ripple.aspect[1], std::numeric_limits<float>::min());
    const double halfY = ripple.maxRadius;
    return uvBox(ripple.center[0] - halfX, ripple.center[1] - halfY, ripple.center[0] + halfX, ripple.center[1] + halfY,
                 outputWidth, outputHeight);
}

PixelBox cursorBounds(const CursorUniforms& cursor, double outputWidth, double outputHeight) {
    return uvBox(cursor.quadOrigin[0], cursor.quadOrigin[1], cursor.quadOrigin[0] + cursor.quadSize[0],
                 cursor.quadOrigin[1] + cursor.quadSize[1], outputWidth, outputHeight);
}

PixelBox pipBounds(const PiPUniforms& pip, double outputWidth, double outputHeight) {
    const double reach = pip.shadow > 0 ? kPiPShadowReach * 2.0 * pip.halfExtent[1] : 0.0;
    const double aspect = std::max<double>(pip.outputAspect, std::numeric_limits<float>::min());
    const double halfX = pip.halfExtent[0] + reach / aspect;
    const double halfY = pip.halfExtent[1] + reach;
    return uvBox(pip.center[0] - halfX, pip.center[1] - halfY, pip.center[0] + halfX, pip.center[1] + halfY,
                 outputWidth, outputHeight);
}

}  // namespace tavix
