// The stage's picture-in-picture handles: the outline box that lies over the picture-in-picture the
// compositor draws, its move drag, and the round handle whose drag resizes it. They edit the interface
// state's working copy (EditorUIState::pip), which the page passes on to the compositor and the autosave;
// every change of a drag first asks the controller for an undo snapshot coalesced over kUndoCoalescing,
// so a drag without a pause is one undo step.
//
// States (the page's flags): idle; hovering (the pointer is over the box: outline and handle shown);
// resizing (a resize drag is under way: outline and handle shown wherever the pointer is). A move drag
// changes no flag. A resize drag that ends, released or cancelled, leaves resizing.
//
// Thread: main thread. Does not own the page model, which must outlive it.
#pragma once

#include "editor/stage/PiPOverlayGeometry.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>

namespace tavix {

class EditorPageModel;

class PiPOverlayModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavix::EditorPageModel* page READ page WRITE setPage NOTIFY pageChanged)
    // The stage's size in points (the overlay fills it).
    Q_PROPERTY(double stageWidth READ stageWidth WRITE setStageWidth NOTIFY geometryChanged)
    Q_PROPERTY(double stageHeight READ stageHeight WRITE setStageHeight NOTIFY geometryChanged)
    Q_PROPERTY(QRectF box READ box NOTIFY geometryChanged)
    Q_PROPERTY(QPointF handle READ handle NOTIFY geometryChanged)  // the handle's centre
    Q_PROPERTY(bool isCircle READ isCircle NOTIFY geometryChanged)
    Q_PROPERTY(bool hovering READ hovering NOTIFY statesChanged)
    Q_PROPERTY(bool resizing READ resizing NOTIFY statesChanged)

public:
    // Changes of a drag closer together than this (seconds) are one undo step.
    static constexpr double kUndoCoalescing = 0.5;

    explicit PiPOverlayModel(QObject* parent = nullptr);
    // The handles go with their states: the page's hover and resize flags are cleared.
    ~PiPOverlayModel() override;

    EditorPageModel* page() const { return page_; }
    void setPage(EditorPageModel* page);
    double stageWidth() const { return stageWidth_; }
    void setStageWidth(double width);
    double stageHeight() const { return stageHeight_; }
    void setStageHeight(double height);

    // The layout for the current stage size and settings.
    PiPOverlayGeometry geometry() const;
    QRectF box() const;
    QPointF handle() const;
    bool isCircle() const;
    bool hovering() const;
    bool resizing() const;

    // A change of the move drag: the pointer's position on the stage.
    Q_INVOKABLE void move(QPointF pointer);
    // A change of the resize drag: enters resizing, then resizes for the pointer's position on the stage.
    Q_INVOKABLE void resize(QPointF pointer);
    // The resize drag ended (released or cancelled).
    Q_INVOKABLE void endResize();
    // The pointer entered (true) or left (false) the box.
    Q_INVOKABLE void setHovering(bool on);

signals:
    void pageChanged();
    void geometryChanged();
    void statesChanged();

private:
    QPointer<EditorPageModel> page_;
    double stageWidth_ = 0;
    double stageHeight_ = 0;
};

}  // namespace tavix
