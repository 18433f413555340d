// What the zoom lane's segment blocks do under the pointer: a tap selects a segment and seeks to its start,
// a drag from 3 pt moves it, a drag from 1 pt on one of its handles trims that edge, snapping to the
// playhead, the clicks, the zoom marks and the other segments' edges within 8 pt (Alt held: no snapping);
// the trim bubble's text and place; the context menu's actions; and how each block is drawn.
//
// A drag's positions come from the values recorded when it began plus the whole translation, so repeated
// moves never add up error. Every move stores the range (setSegmentRange: one coalesced undo step per
// gesture, no camera rebuild); the camera track is rebuilt once, when the drag ends or is cancelled.
//
// The QML blocks only forward their pointer events (press, moves, release, cancel) in the zoom lane's
// coordinates (content points, x = t × pxPerSec from time 0).
// Thread: main thread. Does not own the controller or the interface state, which must outlive it.
#pragma once

#include "editor/EditorUIState.h"
#include "render/controller/PreviewController.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <string>

namespace tavix {

class SegmentDrag : public QObject {
    Q_OBJECT
    Q_PROPERTY(tavix::PreviewController* controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(tavix::EditorUIState* ui READ ui WRITE setUi NOTIFY uiChanged)
    Q_PROPERTY(QString dragID READ dragID NOTIFY dragChanged)
    Q_PROPERTY(QVariant drag READ dragValue NOTIFY dragChanged)
    Q_PROPERTY(QVariant hoverInfo READ hoverInfoValue NOTIFY hoverInfoChanged)
    Q_PROPERTY(QString bubbleTime READ bubbleTime NOTIFY hoverInfoChanged)
    Q_PROPERTY(QString bubbleLabel READ bubbleLabel NOTIFY hoverInfoChanged)

public:
    enum Mode { Move, TrimL, TrimR };
    Q_ENUM(Mode)

    // The press must travel this far (points) before a move or a trim begins; less is a tap.
    static constexpr double kMoveMinDistance = 3;
    static constexpr double kTrimMinDistance = 1;
    // Snapping reaches this far on screen, whatever the scale.
    static constexpr double kSnapPoints = 8;
    // A trimmed segment keeps at least this length, and at least kMinTrimPoints on screen.
    static constexpr double kMinTrimSeconds = 0.3;
    static constexpr double kMinTrimPoints = 24;
    // The bubble stands this far left of the edge it follows.
    static constexpr double kBubbleLead = 30;

    // The drag in progress, fixed when it begins.
    struct DragState {
        std::string id;
        Mode mode = Move;
        double startX = 0;  // the press, in the lane's coordinates
        double origStart = 0;
        double origEnd = 0;
        std::optional<double> snapped;
    };
    // The trim bubble's content: the dragged edge's time, "起点" or "终点", and its content x.
    struct HoverInfo {
        double time = 0;
        QString label;
        double x = 0;
    };

    explicit SegmentDrag(QObject* parent = nullptr);

    PreviewController* controller() const { return controller_; }
    void setController(PreviewController* controller);
    EditorUIState* ui() const { return ui_; }
    void setUi(EditorUIState* ui);

    const std::optional<DragState>& drag() const { return drag_; }
    const std::optional<HoverInfo>& hoverInfo() const { return hoverInfo_; }
    // The dragged segment's id, "" while no drag runs.
    QString dragID() const;
    // For the view: {id, mode} or null; {time, label, x} or null.
    QVariant dragValue() const;
    QVariant hoverInfoValue() const;
    // The bubble's texts: "01:15.50" and "起点"/"终点"; "" while hidden.
    QString bubbleTime() const;
    QString bubbleLabel() const;

    // --- The pointer on a block (lane coordinates) ---
    // A left press on the block (Move) or on one of its handles.
    Q_INVOKABLE void press(const QString& id, int mode, double x, double y);
    // The pointer moved with the button down; `alt` is the event's own modifier state.
    Q_INVOKABLE void pointerMoved(double x, double y, bool alt);
    // The button came up: ends the drag, or is a tap when none began.
    Q_INVOKABLE void release();
    // The press was lost (grab taken away, window deactivated): a drag ends as on release, no tap.
    Q_INVOKABLE void cancel();

    // --- The operations behind them ---
    Q_INVOKABLE void selectSegment(const QString& id);
    void moveDragChanged(const std::string& id, double startX, double x, bool bypass);
    void trimDragChanged(const std::string& id, Mode mode, double startX, double x, bool bypass);
    void dragEnded();
    // t snapped to the nearest point of interest within kSnapPoints (the playhead, the clicks, the zoom marks,
    // the other segments' starts and ends, in that order; only a strictly nearer one wins); t itself with
    // `bypass` or when none is near.
    double snapTime(const std::string& id, bool bypass, double t) const;

    // --- The context menu ---
    // "停用"/"启用": flips the segment and rebuilds the camera track.
    Q_INVOKABLE void menuToggle(const QString& id);
    // "复制": selects the copy when there is one.
    Q_INVOKABLE void menuDuplicate(const QString& id);
    // "删除": clears the selection only when it named this segment.
    Q_INVOKABLE void menuDelete(const QString& id);

    // --- Looks ---
    // A block's drawing (SegmentBlockLook's fields by name) at the scale.
    Q_INVOKABLE QVariantMap blockLook(double start, double end, bool enabled, bool isManual, double level,
                                      double easeIn, double easeOut, double pxPerSec) const;
    // The bubble's x in the whole view: the edge's place on screen less kBubbleLead, kept between the head
    // column and the view's right edge less the bubble's width.
    Q_INVOKABLE static double bubbleX(double contentX, double scrollX, double headWidth, double viewWidth,
                                      double bubbleWidth);
    // "%02d:%05.2f" of minutes and seconds, rounded to hundredths first (59.996 reads "01:00.00").
    static QString bubbleTimeText(double seconds);

signals:
    void controllerChanged();
    void uiChanged();
    void dragChanged();
    void hoverInfoChanged();

private:
    struct Press {
        std::string id;
        Mode mode = Move;
        double x = 0;
        double y = 0;
    };

    double pxPerSec() const;
    std::optional<ZoomSegment> segment(const std::string& id) const;
    // Starts the drag of the segment and selects it.
    void beginDrag(const ZoomSegment& segment, Mode mode, double startX);
    void setSelection(std::optional<std::string> id);
    void setHoverInfo(std::optional<HoverInfo> info);

    QPointer<PreviewController> controller_;
    QPointer<EditorUIState> ui_;
    std::optional<Press> press_;
    std::optional<DragState> drag_;
    std::optional<HoverInfo> hoverInfo_;
};

}  // namespace tavix
