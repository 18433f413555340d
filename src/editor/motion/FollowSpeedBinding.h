// The inner binding of the "跟随速度" slider: get = the controller's followSpeedRaw; set = store it (the
// controller notifies only a change), then rebuild the camera path, at every move of a drag. The motion
// panel wraps it in UndoableBinding, so a drag is one undo step and restarts the autosave.
//
// Thread: main thread. QML makes it as "FollowSpeedBinding" of "Tavix.Editor":
//     UndoableBinding { base: FollowSpeedBinding { controller: view.controller } }
// Does not own the controller.
#pragma once

#include "editor/inspector/EditBinding.h"
#include "model/effects/ZoomSegment.h"

#include <QPointer>

namespace tavix {

class FollowSpeedBinding : public EditBinding {
    Q_OBJECT
    Q_PROPERTY(tavix::PreviewController* controller READ controller WRITE setController NOTIFY controllerChanged)

public:
    using EditBinding::EditBinding;

    void setController(PreviewController* controller);

    QVariant value() const override;
    bool isBool() const override { return false; }
    PreviewController* controller() const override { return controller_; }
    void set(const QVariant& value) override;

signals:
    void controllerChanged();

private:
    QPointer<PreviewController> controller_;
};

}  // namespace tavix
