#include "render/preview/PreviewView.h"

#include "render/preview/PreviewCoordinator.h"

#include <QQuickWindow>

namespace tavix {

PreviewView::PreviewView(QQuickItem* parent) : QQuickItem(parent), pacer_([this] { beginFrame(); }) {
    setFlag(ItemHasContents);
}

PreviewView::~PreviewView() = default;

void PreviewView::setController(PreviewController* controller) {
    if (controller_ == controller) return;
    controller_ = controller;
    emit controllerChanged();
}

QSize PreviewView::pixelSize() const {
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
    return QSize(qRound(width() * ratio), qRound(height() * ratio));
}

QSGNode* PreviewView::updatePaintNode(QSGNode* node, UpdatePaintNodeData*) {
    const QSize pixels = pixelSize();
    if (pixels.isEmpty()) {
        delete node;
        return nullptr;
    }
    auto* coordinator = static_cast<PreviewCoordinator*>(node);
    if (!coordinator) coordinator = new PreviewCoordinator(*window());
    if (!coordinator->synchronize(*this, pixels)) {
        delete coordinator;
        tickForDraw();
        pacer_.frameDrawn();  // no frame can be drawn: the tick was the whole frame
        return nullptr;
    }
    return coordinator;
}

void PreviewView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) update();
}

void PreviewView::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged) updatePacing();
    if (change == ItemDevicePixelRatioHasChanged) update();
}

void PreviewView::updatePacing() {
    if (window() && isVisible()) {
        pacer_.start();
    } else {
        pacer_.stop();
        tickAwaitsDraw_ = false;
    }
}

void PreviewView::beginFrame() {
    tick();
    if (pixelSize().isEmpty()) {
        pacer_.frameDrawn();  // nothing to draw: the tick was the whole frame
        return;
    }
    tickAwaitsDraw_ = true;
    update();
}

void PreviewView::tickForDraw() {
    if (!tickAwaitsDraw_) tick();
    tickAwaitsDraw_ = false;
}

void PreviewView::frameDrawn() {
    ++counts_.drawn;
    pacer_.frameDrawn();
}

void PreviewView::tick() {
    if (!controller_) return;
    controller_->tick();
    ++counts_.ticks;
}

}  // namespace tavix
