// What the picture panels' view-models share: the page they read (its controller and the compositor's
// settings adapter), and one `changed` signal for whatever they show, raised whenever the page gets another
// controller and whenever the adapter announces one of `watched` of its signals (every write through it,
// direct writes included, and every edit document the controller applies).
//
// Thread: main thread. Does not own the page, which must outlive it (a page that goes away leaves the model
// reading as if there were no compositor).
#pragma once

#include "editor/EditorPageModel.h"

#include <QObject>
#include <QPointer>
#include <initializer_list>

namespace tavix {

class PanelModelBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavix::EditorPageModel* page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(bool hasRenderer READ hasRenderer NOTIFY changed)

public:
    using Signal = void (CompositorSettings::*)();

    PanelModelBase(std::initializer_list<Signal> watched, QObject* parent);

    EditorPageModel* page() const { return page_; }
    void setPage(EditorPageModel* page);

    // The compositor exists: its settings are real and writes reach it.
    bool hasRenderer() const;
    // Columns of the panel's adaptive grids at `width` points (see panels::adaptiveColumns).
    Q_INVOKABLE static int columns(double width, double minimum, double spacing);

signals:
    void pageChanged();
    void changed();

protected:
    // The adapter while there is a compositor, else null: direct writes check it first.
    CompositorSettings* renderer() const;
    PreviewController* controller() const { return page_ ? page_->controller() : nullptr; }

private:
    void rewire();

    std::vector<Signal> watched_;
    QPointer<EditorPageModel> page_;
    std::vector<QMetaObject::Connection> connections_;
};

}  // namespace tavix
