/*
 * Draws again by calling update() whenever its x, its width or the model's scale changes. setModel
 * swaps the model links and lets a subclass add its own through follow.
 */
#include "editor/timeline/ContentCanvas.h"

namespace tavix {

ContentCanvas::ContentCanvas(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &QQuickItem::xChanged, this, &ContentCanvas::redraw);
    connect(this, &QQuickItem::widthChanged, this, &ContentCanvas::redraw);
}

void ContentCanvas::setModel(TimelineModel* model) {
    if (model == model_) return;
    // This drops every link from the old model to this canvas, so only the new model triggers
    // redraws.
    if (model_) disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    if (model_) {
        connect(model_, &TimelineModel::scaleChanged, this, &ContentCanvas::redraw);
        follow(*model_);
    }
    emit modelChanged();
    // The canvas redraws at once for the new model, or for no model.
    update();
}

}  // namespace tavix
