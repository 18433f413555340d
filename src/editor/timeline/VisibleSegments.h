// The segments whose blocks the zoom lane shows: those of the page's segment list that meet the visible
// stretch of the lane (a block is at least SegmentBlockLook::kMinWidth wide) and are not hidden whole, to the
// pixel, under the blocks of later segments (drawn above them), and always the dragged one. So a long
// timeline holds blocks only for what is on screen, a flood of overlapping segments (a damaged edit.json) at
// most about one block per pixel of the lane, and a drag keeps its block under the pointer.
//
// Units: content points (t × pxPerSec from time 0).
// Thread: main thread. Does not own the source list.
#pragma once

#include "editor/SegmentListModel.h"

#include <QSortFilterProxyModel>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tavix {

class VisibleSegments : public QSortFilterProxyModel {
    Q_OBJECT
    Q_PROPERTY(tavix::SegmentListModel* segments READ segments WRITE setSegments NOTIFY segmentsChanged)
    Q_PROPERTY(double left READ left WRITE setLeft NOTIFY rangeChanged)
    Q_PROPERTY(double right READ right WRITE setRight NOTIFY rangeChanged)
    Q_PROPERTY(double pxPerSec READ pxPerSec WRITE setPxPerSec NOTIFY rangeChanged)
    Q_PROPERTY(QString keptID READ keptID WRITE setKeptID NOTIFY rangeChanged)

public:
    explicit VisibleSegments(QObject* parent = nullptr);

    SegmentListModel* segments() const { return segments_; }
    void setSegments(SegmentListModel* segments);
    double left() const { return left_; }
    void setLeft(double left);
    double right() const { return right_; }
    void setRight(double right);
    double pxPerSec() const { return pxPerSec_; }
    void setPxPerSec(double pxPerSec);
    QString keptID() const { return keptID_; }
    void setKeptID(const QString& id);

signals:
    void segmentsChanged();
    void rangeChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    void refilter();
    // The source changed: a change of one row can uncover or cover others, which the proxy does not test.
    void sourceChanged();
    // shown_ for the source's rows as they are now.
    void computeShown() const;

    SegmentListModel* segments_ = nullptr;
    double left_ = 0;
    double right_ = 0;
    double pxPerSec_ = 0;
    QString keptID_;
    // Which source rows have blocks, worked out for the source's revision computedFor_ and this stretch.
    mutable std::vector<char> shown_;
    mutable std::optional<uint64_t> computedFor_;
    mutable bool hidesAny_ = false;  // some row meeting the stretch is hidden under later ones
};

}  // namespace tavix
