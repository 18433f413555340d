/*
 * Turns picture-in-picture settings and the stage size into point positions for the overlay, and
 * drag pointers back into settings. of() fixes the box's half extents as fractions of W and H; the
 * box, centre and handle follow from them. movedCenter and resizedSize then work from those same
 * fractions.
 */
#include "editor/stage/PiPOverlayGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavix {
namespace {

constexpr double kMinimumSide = 1;  // points

// The handle lies on the ellipse inscribed in the box, 45° from the centre. Both factors are about
// 0.707, so on a 200 × 100 box it sits about 71 points right of and 35 below the centre.
double handleCos() { return std::cos(PiPOverlayGeometry::kHandleAngleDegrees * std::numbers::pi / 180); }
double handleSin() { return std::sin(PiPOverlayGeometry::kHandleAngleDegrees * std::numbers::pi / 180); }

}  // namespace

PiPOverlayGeometry PiPOverlayGeometry::of(double stageWidth, double stageHeight, const PiPSettings& pip) {
    PiPOverlayGeometry g;
    g.stageWidth = std::max(kMinimumSide, stageWidth);
    g.stageHeight = std::max(kMinimumSide, stageHeight);
    g.aspect = g.stageWidth / g.stageHeight;
    g.halfHeight = pip.size / 2;
    // The half width is first taken in stage heights: half the size for a circle, and 16/9 of that
    // for a rounded box. Dividing by the aspect then makes it a fraction of W. For example, size
    // 0.3, rounded, on 1600 × 900: 0.15 × 16/9 ≈ 0.267, divided by 16/9 gives 0.15 of W, which is
    // 240 points. The half height is 135 points, so the box is 480 × 270.
    const double across = pip.shape == PiPSettings::Shape::rounded ? pip.size / 2 * kRoundedAspect : pip.size / 2;
    g.halfWidth = across / g.aspect;
    const double W = g.stageWidth;
    const double H = g.stageHeight;
    g.center = {pip.center.x * W, pip.center.y * H};
    g.box = {g.center.x - g.halfWidth * W, g.center.y - g.halfHeight * H, 2 * g.halfWidth * W, 2 * g.halfHeight * H};
    g.handle = {g.center.x + g.halfWidth * W * handleCos(), g.center.y + g.halfHeight * H * handleSin()};
    return g;
}

Float2 PiPOverlayGeometry::movedCenter(Point pointer) const {
    double x = pointer.x / stageWidth;
    x = std::max(x, halfWidth);
    x = std::min(1 - halfWidth, x);
    double y = pointer.y / stageHeight;
    y = std::max(y, halfHeight);
    y = std::min(1 - halfHeight, y);
    return {float(x), float(y)};
}

double PiPOverlayGeometry::resizedSize(double currentSize, Point pointer) const {
    // The horizontal offset is multiplied by the aspect so both axes are in stage heights, making
    // the distance a true length on any stage shape.
    const double dx = aspect * (pointer.x - center.x) / stageWidth;
    const double dy = (pointer.y - center.y) / stageHeight;
    const double pointerDistance = std::hypot(dx, dy);
    const double hx = aspect * halfWidth * handleCos();
    const double hy = halfHeight * handleSin();
    const double handleDistance = std::max(std::hypot(hx, hy), kMinimumHandleDistance);
    // The size scales by the ratio of the two distances. A pointer twice as far from the centre as
    // the handle doubles 0.2 to 0.4; from 0.3 it would give 0.6, which is cut to 0.45.
    double size = pointerDistance / handleDistance * currentSize;
    size = std::max(size, kMinimumSize);
    size = std::min(size, kMaximumSize);
    return size;
}

}  // namespace tavix
