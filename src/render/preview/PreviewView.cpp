/*
 * Runs the preview's frames from the pacer's beats. beginFrame ticks the controller, then it
 * either releases the pacer at once (no pixels, or a picture that cannot change) or marks its tick
 * as awaiting a draw and asks for an update. The coordinator's drawing call comes back through
 * tickForDraw and frameDrawn. frameDrawn records what the drawn frame was made from, and
 * pictureMayChange compares against that on the next beat.
 */
#include "render/preview/PreviewView.h"

#include "render/preview/PreviewCoordinator.h"

#include <QQuickWindow>

#include <algorithm>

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
    // A size that rounds to zero removes the node, for example 0.4 x 0.4 at ratio 1. The next
    // nonempty update then makes a new coordinator.
    if (pixels.isEmpty()) {
        delete node;
        return nullptr;
    }
    auto* coordinator = static_cast<PreviewCoordinator*>(node);
    if (!coordinator) coordinator = new PreviewCoordinator(*window());
    if (!coordinator->synchronize(*this, pixels)) {
        delete coordinator;
        // With no node, render never runs, so the tick and the pacer's release happen here
        // instead. tickForDraw skips the tick when the clock's tick is still pending.
        tickForDraw();
        pacer_.frameDrawn();  // no frame can be drawn: the tick was the whole frame
        return nullptr;
    }
    return coordinator;
}

void PreviewView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Only a size change alters the framebuffer's pixel size; a move alone asks for no frame.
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
        // Any pending clock tick is dropped, so the first drawing call after the item can be drawn
        // again ticks for itself.
        tickAwaitsDraw_ = false;
    }
}

void PreviewView::beginFrame() {
    tick();
    if (pixelSize().isEmpty()) {
        pacer_.frameDrawn();  // nothing to draw: the tick was the whole frame
        return;
    }
    if (!pictureMayChange()) {
        ++counts_.unchanged;
        pacer_.frameDrawn();  // the picture on screen is this frame's
        return;
    }
    tickAwaitsDraw_ = true;
    update();
}

PreviewView::PictureInputs PreviewView::pictureInputs() const {
    PictureInputs inputs;
    inputs.controller = controller_.data();
    inputs.pixels = pixelSize();
    const RendererState* state = controller_ ? controller_->renderer() : nullptr;
    if (!state) return inputs;
    inputs.hasState = true;
    inputs.versions = state->versions();
    inputs.currentTime = state->currentTime();
    inputs.cameraItemTime = state->cameraItemTime();
    inputs.cameraOffset = state->cameraOffset();
    inputs.screenFrames = state->screenFrames().get();
    inputs.cameraFrames = state->cameraFrames().get();
    return inputs;
}

bool PreviewView::pictureMayChange() const {
    const PictureInputs now = pictureInputs();
    // A redraw is needed when no frame has been drawn yet, or when any input differs from those of
    // the last drawn frame.
    if (!drawnInputs_ || *drawnInputs_ != now) return true;
    const RendererState* state = controller_ ? controller_->renderer() : nullptr;
    if (!state) return false;
    if (state->isPlaying()) return true;  // the picture moves on with the time (and the blur with the pose)
    if (state->screenFrames() && state->screenFrames()->hasNewFrame(state->currentTime())) return true;
    // The camera picture for the time the compositor asks for it (PreviewRenderer::cameraFrameTexture), when
    // the frame on screen asked for one: a frame without the picture-in-picture shows no new camera picture.
    if (!drawnWithCamera_) return false;
    // Example: a time of 2 s with a 3 s offset asks for camera time 0, not -1. When cameraItemTime
    // is set, it is used instead.
    const double cameraTime = std::max(state->currentTime() - state->cameraOffset(), 0.0);
    return state->cameraFrames() && state->cameraFrames()->hasNewFrame(state->cameraItemTime().value_or(cameraTime));
}

void PreviewView::tickForDraw() {
    if (!tickAwaitsDraw_) tick();
    tickAwaitsDraw_ = false;
}

void PreviewView::frameDrawn(bool usedCamera) {
    // The inputs are read after the draw, so any changes made by the drawing call's own tick are
    // part of what is recorded.
    drawnInputs_ = pictureInputs();
    drawnWithCamera_ = usedCamera;
    ++counts_.drawn;
    pacer_.frameDrawn();
}

void PreviewView::tick() {
    if (!controller_) return;
    controller_->tick();
    ++counts_.ticks;
}

}  // namespace tavix
