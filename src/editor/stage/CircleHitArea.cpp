/*
 * Keeps the hit disc's diameter and tests a point by its distance from (radius, radius), the
 * middle of the item's square.
 */
#include "editor/stage/CircleHitArea.h"

#include <cmath>

namespace tavix {

void CircleHitArea::setDiameter(double diameter) {
    if (diameter == diameter_) return;
    diameter_ = diameter;
    emit diameterChanged();
}

bool CircleHitArea::contains(const QPointF& point) const {
    const double radius = diameter_ / 2;
    return std::hypot(point.x() - radius, point.y() - radius) <= radius;
}

}  // namespace tavix
