// An edit binding: the get/set pair that connects one inspector control to one value of the editor model.
// `value` is what the control shows (a number or a Bool) and notifies whenever the model's value may have
// changed, undo and redo included; `set` is what the control calls on a user action (a slider moved, a
// switch toggled), never on a change of its own range. Kinds of their own (the compositor's settings,
// RendererBinding; the undoable wrapper, UndoableBinding; the panels' own) derive from this one.
//
// Thread: main thread. QML reaches it as "EditBinding" of "Tavix.Editor" (a base type, not made in QML).
#pragma once

#include <QObject>
#include <QVariant>

namespace tavix {

class PreviewController;

class EditBinding : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value NOTIFY valueChanged)
    Q_PROPERTY(bool isBool READ isBool NOTIFY valueChanged)

public:
    // Undo coalescing of the edit convention: the moves of one slider drag less than this far apart are
    // one undo step; every switch click is a step of its own.
    static constexpr double kContinuousCoalescing = 0.5;
    static constexpr double kDiscreteCoalescing = 0;

    using QObject::QObject;

    // A double, or a bool for a Bool binding.
    virtual QVariant value() const = 0;
    virtual bool isBool() const = 0;
    // The model's controller, which takes the undo snapshots and saves; null while the binding has none.
    virtual PreviewController* controller() const = 0;
    // The user's new value (converted to the binding's type).
    Q_INVOKABLE virtual void set(const QVariant& value) = 0;

    // The coalescing interval that fits this binding's control.
    double coalescing() const { return isBool() ? kDiscreteCoalescing : kContinuousCoalescing; }

signals:
    void valueChanged();
};

}  // namespace tavix
