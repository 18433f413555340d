/*
 * Paints the scrubber's still layers with QPainter, in this order so later ones sit on top: a grey
 * rounded track, a translucent sky block per timeline segment, amber dots for clicks, and ticks
 * for zoom marks. setController connects the controller's timeline, project and duration signals
 * to update(). The colour setters and size changes also ask for a repaint. paint builds a
 * ScrubberLayout from the width inside both overhangs and shifts the painter right by one
 * overhang. Without a controller only the track is drawn; without a project the dots and ticks are
 * left out.
 */
#include "editor/transport/ScrubberStrip.h"

#include "editor/transport/ScrubberLayout.h"
#include "model/RecordingSpan.h"
#include "render/controller/PreviewController.h"

#include <QPainter>

namespace tavix {
namespace {

// Scales the colour's existing alpha rather than replacing it, so a translucent sky stays
// proportionally fainter: alpha 0.5 at opacity 0.7 gives 0.35.
QColor withOpacity(QColor colour, double opacity) {
    colour.setAlphaF(colour.alphaF() * opacity);
    return colour;
}

QColor grey(double white) { return QColor::fromRgbF(white, white, white); }

}  // namespace

ScrubberStrip::ScrubberStrip(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitHeight(ScrubberLayout::kHeight);
}

void ScrubberStrip::setController(PreviewController* controller) {
    if (controller == controller_) return;
    // Drops every connection from the old controller to this item, the lambdas included, so a
    // replaced controller no longer triggers repaints.
    if (controller_) disconnect(controller_, nullptr, this, nullptr);
    controller_ = controller;
    if (controller_) {
        for (auto changed : {&PreviewController::timelineChanged, &PreviewController::projectChanged,
                             &PreviewController::durationChanged})
            connect(controller_, changed, this, [this] { update(); });
    }
    emit controllerChanged();
    // Repaints once now, because the new controller's content differs; with none, only the track
    // remains.
    update();
}

void ScrubberStrip::setSky(const QColor& colour) {
    // An equal colour emits nothing and does not repaint; both colour setters share
    // coloursChanged.
    if (colour == sky_) return;
    sky_ = colour;
    emit coloursChanged();
    update();
}

void ScrubberStrip::setAmber(const QColor& colour) {
    if (colour == amber_) return;
    amber_ = colour;
    emit coloursChanged();
    update();
}

void ScrubberStrip::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A move alone keeps the drawing; only a size change alters the layout width.
    if (newGeometry.size() != oldGeometry.size()) update();
}

void ScrubberStrip::paint(QPainter* painter) {
    // Counted before any early return, so draws that show only the track count too.
    ++paintCount_;
    // The layout spans the item minus both overhangs: an item 208 points wide with kOverhang 4
    // lays out over 200. With no controller the duration is 0.
    const ScrubberLayout layout(width() - 2 * kOverhang, controller_ ? controller_->duration() : 0);
    const double top = ScrubberLayout::kTrackTop;
    const double radius = ScrubberLayout::kCornerRadius;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // Layout x 0 lands one overhang in, so blocks and dots at the ends can reach into the margins.
    painter->translate(kOverhang, 0);

    painter->setBrush(grey(kTrackGrey));
    painter->drawRoundedRect(QRectF(0, top, layout.width(), ScrubberLayout::kTrackHeight), radius, radius);
    if (!controller_) return;

    // Manual segments get 0.7 of sky's alpha, inferred ones 0.34.
    const QColor manual = withOpacity(sky_, kManualBlockOpacity);
    const QColor inferred = withOpacity(sky_, kInferredBlockOpacity);
    for (const ZoomSegment& segment : controller_->timeline().segments) {
        const ScrubberLayout::Span block = layout.block(segment.start, segment.end);
        painter->setBrush(segment.isManual ? manual : inferred);
        painter->drawRoundedRect(QRectF(block.left, top, block.width, ScrubberLayout::kTrackHeight), radius, radius);
    }

    const std::shared_ptr<const RecordingProject>& project = controller_->project();
    if (!project) return;
    painter->setBrush(withOpacity(amber_, kDotOpacity));
    const double dot = ScrubberLayout::kDotDiameter;
    // Only the marks on the recording: those after its end would all be drawn there, however many there are.
    for (const RecordedEvent& click : clicksOnRecording(*project))
        painter->drawEllipse(QRectF(layout.dotLeft(click.t), ScrubberLayout::kDotTop, dot, dot));
    // Zoom-in ticks use sky at full opacity and zoom-out ticks a mid grey; other event kinds are
    // skipped.
    const QColor zoomOut = grey(kZoomOutGrey);
    for (const RecordedEvent& event : eventsOnRecording(*project)) {
        if (event.type != RecordedEvent::Kind::zoomIn && event.type != RecordedEvent::Kind::zoomOut) continue;
        painter->fillRect(QRectF(layout.tickLeft(event.t), ScrubberLayout::kTickTop, ScrubberLayout::kTickWidth,
                                 ScrubberLayout::kTickHeight),
                          event.type == RecordedEvent::Kind::zoomIn ? sky_ : zoomOut);
    }
}

}  // namespace tavix
