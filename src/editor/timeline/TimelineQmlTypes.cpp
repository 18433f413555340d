/*
 * Registers five timeline types under version 1.0 of the given uri so QML can create them by name;
 * this must run before a view that uses them loads.
 */
#include "editor/timeline/TimelineQmlTypes.h"

#include "editor/timeline/MarkerLaneCanvas.h"
#include "editor/timeline/RulerCanvas.h"
#include "editor/timeline/SegmentDrag.h"
#include "editor/timeline/TimelineModel.h"
#include "editor/timeline/VisibleSegments.h"

#include <QQmlEngine>

namespace tavix {

void registerTimelineTypes(const char* uri) {
    qmlRegisterType<TimelineModel>(uri, 1, 0, "TimelineModel");
    qmlRegisterType<RulerCanvas>(uri, 1, 0, "RulerCanvas");
    qmlRegisterType<MarkerLaneCanvas>(uri, 1, 0, "MarkerLaneCanvas");
    qmlRegisterType<SegmentDrag>(uri, 1, 0, "SegmentDrag");
    qmlRegisterType<VisibleSegments>(uri, 1, 0, "VisibleSegments");
}

}  // namespace tavix
