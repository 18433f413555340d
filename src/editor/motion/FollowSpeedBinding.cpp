#include "editor/motion/FollowSpeedBinding.h"

#include "render/controller/PreviewController.h"

namespace tavix {

void FollowSpeedBinding::setController(PreviewController* controller) {
    if (controller == controller_) return;
    if (controller_) disconnect(controller_, nullptr, this, nullptr);
    controller_ = controller;
    if (controller_) connect(controller_, &PreviewController::followSpeedRawChanged, this, &EditBinding::valueChanged);
    emit controllerChanged();
    emit valueChanged();
}

QVariant FollowSpeedBinding::value() const {
    return controller_ ? controller_->followSpeedRaw() : ZoomSegment::kFollowSpeed;
}

void FollowSpeedBinding::set(const QVariant& value) {
    if (!controller_) return;
    controller_->setFollowSpeedRaw(value.toDouble());
    controller_->rebuildCameraTrack();
}

}  // namespace tavix
