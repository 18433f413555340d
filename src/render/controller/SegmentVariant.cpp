/*
 * Builds a QVariantMap from a ZoomSegment by hand, one key per field, so a field added to
 * ZoomSegment is missing from the map until it is listed here.
 */
#include "render/controller/SegmentVariant.h"

#include <QPointF>
#include <QVariantList>

namespace tavix {
namespace {

// Float2's components become QPointF's doubles.
QPointF point(Float2 focus) { return QPointF(focus.x, focus.y); }

}  // namespace

QVariantMap segmentVariantMap(const ZoomSegment& segment) {
    QVariantList waypoints;
    for (const ZoomSegment::Waypoint& waypoint : segment.waypoints)
        waypoints.append(QVariantMap{{"t", waypoint.t}, {"focus", point(waypoint.focus)}});
    QVariantMap map{
        {"id", QString::fromStdString(segment.id)},
        {"start", segment.start},
        {"end", segment.end},
        {"enabled", segment.enabled},
        {"level", segment.level},
        {"focus", point(segment.focus)},
        {"followCursor", segment.followCursor},
        {"deadzone", segment.deadzone},
        {"followSpeed", segment.followSpeed},
        {"isManual", segment.isManual},
        {"endsWithExplicitReset", segment.endsWithExplicitReset},
        {"easeIn", segment.easeIn},
        {"easeOut", segment.easeOut},
        {"holdMin", segment.holdMin},
        {"motionBlur", segment.motionBlur},
        {"waypoints", waypoints},
        {"panDuration", segment.panDuration},
    };
    // The key is left out rather than stored empty, so a view tests whether the key is present.
    if (segment.sourceClickTime) map.insert("sourceClickTime", *segment.sourceClickTime);
    return map;
}

}  // namespace tavix
