// The open recording's zoom segments as a list model, one row per segment in the timeline's order, for the
// scrubber, the timeline and the segments panel alike. It follows the controller's timeline by segment id
// (SegmentListChanges): an edit of one segment is a dataChanged of its row (an edit of neighbouring segments
// one of their run), added, deleted and re-ordered segments are inserted, removed and moved rows. Only an
// applied edit document (opening a recording, undo, redo) resets the model, once, when the controller has
// finished applying it.
//
// Thread: main thread. Does not own the controller, which must outlive it.
#pragma once

#include "model/effects/ZoomSegment.h"

#include <QAbstractListModel>
#include <cstdint>
#include <vector>

namespace tavix {

class PreviewController;

class SegmentListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        SegmentIdRole = Qt::UserRole + 1,
        StartRole,
        EndRole,
        IsEnabledRole,
        LevelRole,
        FocusRole,  // QPointF, fractions of the frame, origin top-left
        FollowCursorRole,
        DeadzoneRole,
        IsManualRole,
        EaseInRole,
        EaseOutRole,
        HoldMinRole,
        MotionBlurRole,
        IsTooShortRole,
    };

    // A segment is too short to ease in, hold and ease out when it is shorter than the three together, less
    // this tolerance (so a segment made exactly to measure passes).
    static constexpr double kTooShortTolerance = 0.01;
    static bool isTooShort(const ZoomSegment& segment);

    explicit SegmentListModel(PreviewController& controller, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<ZoomSegment>& segments() const { return rows_; }
    // Counts the changes of the rows: it moves on with each change, before the change is signalled.
    uint64_t revision() const { return revision_; }
    // The row of the segment with the id, or -1.
    Q_INVOKABLE int rowOf(const QString& id) const;

signals:
    void countChanged();

private:
    void follow();
    void reset();
    void onLoadingChanged();

    PreviewController& controller_;
    std::vector<ZoomSegment> rows_;
    bool resetPending_ = false;  // the timeline changed while a document was being applied
    uint64_t revision_ = 0;
};

}  // namespace tavix
