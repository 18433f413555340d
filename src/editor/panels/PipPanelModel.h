// What the "画中画" panel decides: whether the open recording has a camera file (else only a notice
// stands), whether the rows below the switch show (the interface state's picture-in-picture on), whether
// "圆角" shows (the rounded shape), the shape tiles and the four corner buttons, and their actions. Every
// write goes to the interface state's `pip`, which the page passes on to the compositor with an autosave;
// the shape tiles and corner buttons take no undo step.
//
// Thread: main thread. QML makes it as "PipPanelModel" of "Tavix.Editor" and sets `page` (its controller
// and interface state are read through it).
#pragma once

#include "editor/EditorPageModel.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QVariantList>

namespace tavix {

class PipPanelModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavix::EditorPageModel* page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(bool hasCamera READ hasCamera NOTIFY changed)
    Q_PROPERTY(bool showsDetails READ showsDetails NOTIFY changed)
    Q_PROPERTY(bool showsCornerRadius READ showsCornerRadius NOTIFY changed)
    Q_PROPERTY(QVariantList shapeTiles READ shapeTiles NOTIFY changed)  // {label, selected}
    Q_PROPERTY(QStringList corners READ corners CONSTANT)

public:
    explicit PipPanelModel(QObject* parent = nullptr);

    EditorPageModel* page() const { return page_; }
    void setPage(EditorPageModel* page);

    // A recording is open and its package has a camera file.
    bool hasCamera() const;
    bool showsDetails() const;
    bool showsCornerRadius() const;
    QVariantList shapeTiles() const;
    static QStringList corners();

    Q_INVOKABLE void chooseShape(int index);
    // The centre of the corner at `index`, or the current centre for no corner.
    Q_INVOKABLE QPointF cornerCenter(int index) const;
    // The picture-in-picture's centre now (what a corner's move starts from).
    Q_INVOKABLE QPointF center() const;
    // Moves the centre (a corner button's move, step by step); an equal centre changes nothing.
    Q_INVOKABLE void moveCenter(QPointF center);

signals:
    void pageChanged();
    void changed();

private:
    EditorUIState* ui() const { return page_ ? page_->ui() : nullptr; }
    void rewire();

    QPointer<EditorPageModel> page_;
    std::vector<QMetaObject::Connection> connections_;
};

}  // namespace tavix
