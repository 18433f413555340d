/*
 * Stores the slider's follow speed on the controller and paces camera-path rebuilds with a
 * one-shot timer. A rebuild starts the timer. Moves that arrive while it runs only set
 * rebuildOwed_, and the timer's callback rebuilds once if a rebuild is owed, which restarts the
 * timer. flush settles an owed rebuild before a controller switch or destruction.
 */
#include "editor/motion/FollowSpeedBinding.h"

#include "render/controller/OneShotTimer.h"
#include "render/controller/PreviewController.h"

namespace tavix {

FollowSpeedBinding::FollowSpeedBinding(QObject* parent) : FollowSpeedBinding(makeQtOneShotTimer(), parent) {}

FollowSpeedBinding::FollowSpeedBinding(std::unique_ptr<OneShotTimer> frameTimer, QObject* parent)
    : EditBinding(parent), frameTimer_(std::move(frameTimer)) {}

// Flushing here stops the timer and builds the last stored value before the binding goes away.
FollowSpeedBinding::~FollowSpeedBinding() { flush(); }

void FollowSpeedBinding::setController(PreviewController* controller) {
    if (controller == controller_) return;
    // An owed rebuild belongs to the old controller, which holds the stored value, so it is made
    // before switching.
    flush();
    if (controller_) disconnect(controller_, nullptr, this, nullptr);
    controller_ = controller;
    if (controller_) connect(controller_, &PreviewController::followSpeedRawChanged, this, &EditBinding::valueChanged);
    emit controllerChanged();
    // value() now reads a different controller, or the default.
    emit valueChanged();
}

QVariant FollowSpeedBinding::value() const {
    // Without a controller the slider shows ZoomSegment's default follow speed.
    return controller_ ? controller_->followSpeedRaw() : ZoomSegment::kFollowSpeed;
}

void FollowSpeedBinding::set(const QVariant& value) {
    // Without a controller the move is dropped.
    if (!controller_) return;
    controller_->setFollowSpeedRaw(value.toDouble());
    if (frameTimer_->isActive())
        rebuildOwed_ = true;
    else
        rebuild();
}

void FollowSpeedBinding::rebuild() {
    rebuildOwed_ = false;
    controller_->rebuildCameraTrack();
    // The callback rebuilds only if a move came in. Otherwise the chain ends, and the next move
    // rebuilds at once. controller_ is a QPointer and may have become null.
    frameTimer_->start(kRebuildInterval, [this] {
        if (rebuildOwed_ && controller_) rebuild();
    });
}

void FollowSpeedBinding::flush() {
    frameTimer_->stop();
    if (rebuildOwed_ && controller_) controller_->rebuildCameraTrack();
    rebuildOwed_ = false;
}

}  // namespace tavix
