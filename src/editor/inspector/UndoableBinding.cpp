/*
 * Forwards value, isBool and controller to the base binding and relays its valueChanged; set wraps
 * the base's set in an undo snapshot before it and an autosave after it, both through the base's
 * controller.
 */
#include "editor/inspector/UndoableBinding.h"

#include "render/controller/PreviewController.h"

namespace tavix {

UndoableBinding::UndoableBinding(QObject* parent) : EditBinding(parent) {}

UndoableBinding::UndoableBinding(EditBinding& base, QObject* parent) : EditBinding(parent) { setBase(&base); }

void UndoableBinding::setBase(EditBinding* base) {
    if (base == base_) return;
    // Drops every connection from the old base, which is the relayed valueChanged.
    if (base_) disconnect(base_, nullptr, this, nullptr);
    base_ = base;
    if (base_) connect(base_, &EditBinding::valueChanged, this, &EditBinding::valueChanged);
    emit baseChanged();
    // The new base may hold a different value, so the view rereads.
    emit valueChanged();
}

QVariant UndoableBinding::value() const { return base_ ? base_->value() : QVariant(); }

bool UndoableBinding::isBool() const { return base_ && base_->isBool(); }

PreviewController* UndoableBinding::controller() const { return base_ ? base_->controller() : nullptr; }

void UndoableBinding::set(const QVariant& value) {
    if (!base_) return;
    PreviewController* owner = controller();
    // The snapshot comes before the base's write so undo restores the value from before the edit;
    // without a controller the base is still set, with no undo step or save.
    if (owner) owner->recordUndoSnapshot(coalescing());
    base_->set(value);
    if (owner) owner->scheduleSave();
}

}  // namespace tavix
