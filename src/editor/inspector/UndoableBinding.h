// The undoable wrapper around another binding of the same value: get is the base's; set records an undo
// snapshot (coalesced within 0.5 s for a number, none for a Bool: every switch click is its own step), then
// sets the base, then schedules the autosave. When the base takes a snapshot of its own within 0.5 s, that
// one joins the wrapper's step.
//
// Thread: main thread. QML makes it as "UndoableBinding" of "Tavix.Editor":
//     UndoableBinding { base: RendererBinding { page: view.page; field: "cursorScale"; fallback: 1 } }
// Does not own the base unless it is the base's QObject parent (as in QML, where the inner binding is a
// child of the wrapper).
#pragma once

#include "editor/inspector/EditBinding.h"

#include <QPointer>

namespace tavix {

class UndoableBinding : public EditBinding {
    Q_OBJECT
    Q_PROPERTY(tavix::EditBinding* base READ base WRITE setBase NOTIFY baseChanged)

public:
    explicit UndoableBinding(QObject* parent = nullptr);
    explicit UndoableBinding(EditBinding& base, QObject* parent = nullptr);

    EditBinding* base() const { return base_; }
    void setBase(EditBinding* base);

    QVariant value() const override;
    bool isBool() const override;
    PreviewController* controller() const override;
    void set(const QVariant& value) override;

signals:
    void baseChanged();

private:
    QPointer<EditBinding> base_;
};

}  // namespace tavix
