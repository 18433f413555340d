// The inner binding of the "跟随速度" slider: get = the controller's followSpeedRaw; set = store it (the
// controller notifies only a change), then rebuild the camera path. The motion panel wraps it in
// UndoableBinding, so a drag is one undo step and restarts the autosave.
//
// A rebuild of a long recording's camera path costs about as much as a display frame, and a pointer sends
// several moves per frame, so during a drag the rebuilds are paced: the first move rebuilds at once, later
// ones within kRebuildInterval of the last rebuild only store the value, and one rebuild follows when the
// interval ends. At most one rebuild per frame, and the last move's value is always built. A rebuild still
// owed when the binding goes away or changes controller is made then.
//
// Thread: main thread. QML makes it as "FollowSpeedBinding" of "Tavix.Editor":
//     UndoableBinding { base: FollowSpeedBinding { controller: view.controller } }
// Does not own the controller.
#pragma once

#include "editor/inspector/EditBinding.h"
#include "model/effects/ZoomSegment.h"

#include <QPointer>

#include <memory>

namespace tavix {

class OneShotTimer;

class FollowSpeedBinding : public EditBinding {
    Q_OBJECT
    Q_PROPERTY(tavix::PreviewController* controller READ controller WRITE setController NOTIFY controllerChanged)

public:
    // One display frame at 60 Hz: the preview cannot show camera paths built faster than that.
    static constexpr double kRebuildInterval = 1.0 / 60;

    explicit FollowSpeedBinding(QObject* parent = nullptr);
    // `frameTimer` paces the rebuilds (tests and benchmarks move it by hand).
    explicit FollowSpeedBinding(std::unique_ptr<OneShotTimer> frameTimer, QObject* parent = nullptr);
    ~FollowSpeedBinding() override;

    void setController(PreviewController* controller);

    QVariant value() const override;
    bool isBool() const override { return false; }
    PreviewController* controller() const override { return controller_; }
    void set(const QVariant& value) override;

signals:
    void controllerChanged();

private:
    void rebuild();
    // The rebuild a paced move still owes, now.
    void flush();

    QPointer<PreviewController> controller_;
    std::unique_ptr<OneShotTimer> frameTimer_;
    bool rebuildOwed_ = false;
};

}  // namespace tavix
