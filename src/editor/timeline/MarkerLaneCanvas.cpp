/*
 * Paints the marker lane for the stretch of content this item covers, taking every marker and its
 * linked state from the model's MarkerLane. It repaints when one of its colour properties changes
 * and, once following a model, when that model's lanes change. Clicks are painted first and marks
 * after them, so marks lie on top, the same order markerAt uses to pick the topmost.
 */
#include "editor/timeline/MarkerLaneCanvas.h"

#include "editor/timeline/LaneColors.h"

#include <QPainter>

namespace tavix {

MarkerLaneCanvas::MarkerLaneCanvas(QQuickItem* parent) : ContentCanvas(parent) {
    connect(this, &MarkerLaneCanvas::looksChanged, this, &MarkerLaneCanvas::redraw);
}

void MarkerLaneCanvas::follow(TimelineModel& model) {
    // Any change to the lanes, such as a new recording or new segments, asks for a fresh paint.
    connect(&model, &TimelineModel::lanesChanged, this, &MarkerLaneCanvas::redraw);
}

void MarkerLaneCanvas::paint(QPainter* painter) {
    if (!model()) return;
    const timeline::MarkerLane& lane = model()->markerLane();
    const double scale = model()->pxPerSec();
    if (!(scale > 0)) return;
    // The item's left edge in content points; subtracting it turns a marker's content x into the
    // painter's local x.
    const double left = x();
    const double centreY = height() / 2;
    // Markers whose drawing reaches into the stretch, however little.
    const double reach = (timeline::kLinkedMarkerSize / 2 + kRingWidth) / scale;
    const double t0 = left / scale - reach;
    const double t1 = (left + width()) / scale + reach;

    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(ring_, kRingWidth));
    const auto [firstClick, lastClick] = lane.clicksBetween(t0, t1);
    for (size_t i = firstClick; i < lastClick; ++i) {
        const double t = lane.clickTimes()[i];
        const bool linked = lane.isLinked(t);
        const double radius = timeline::MarkerLane::markerSize(linked) / 2;
        painter->setBrush(linked ? amber_ : lanecolors::unlinkedClick());
        painter->drawEllipse(QPointF(t * scale - left, centreY), radius, radius);
    }

    // Marks are centred vertically, leaving kMarkInset split above and below.
    const double markHeight = height() - kMarkInset;
    const auto [firstMark, lastMark] = lane.marksBetween(t0, t1);
    for (size_t i = firstMark; i < lastMark; ++i) {
        const timeline::ZoomMark& mark = lane.marks()[i];
        // The tick's rectangle is centred on the mark's time.
        painter->fillRect(QRectF(mark.t * scale - left - timeline::kMarkTickWidth / 2, centreY - markHeight / 2,
                                 timeline::kMarkTickWidth, markHeight),
                          mark.zoomIn ? sky_ : lanecolors::zoomOutMark());
    }
}

}  // namespace tavix
