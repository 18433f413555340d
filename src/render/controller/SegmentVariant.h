// A zoom segment as the views read it: a map keyed by the segment's field names.
// Pure; any thread.
#pragma once

#include "model/effects/ZoomSegment.h"

#include <QVariantMap>

namespace tavix {

// Every field under its own name; focus points as QPointF, waypoints as a list of {t, focus} maps, and
// sourceClickTime only when the segment has one.
QVariantMap segmentVariantMap(const ZoomSegment& segment);

}  // namespace tavix
