#include "editor/timeline/VisibleSegments.h"

#include "editor/timeline/SegmentBlockLook.h"

#include <algorithm>

namespace tavix {

VisibleSegments::VisibleSegments(QObject* parent) : QSortFilterProxyModel(parent) {
    // An edit of one segment re-tests only its row.
    setDynamicSortFilter(true);
}

void VisibleSegments::setSegments(SegmentListModel* segments) {
    if (segments == segments_) return;
    segments_ = segments;
    setSourceModel(segments);
    emit segmentsChanged();
}

void VisibleSegments::setLeft(double left) {
    if (left == left_) return;
    left_ = left;
    refilter();
}

void VisibleSegments::setRight(double right) {
    if (right == right_) return;
    right_ = right;
    refilter();
}

void VisibleSegments::setPxPerSec(double pxPerSec) {
    if (pxPerSec == pxPerSec_) return;
    pxPerSec_ = pxPerSec;
    refilter();
}

void VisibleSegments::setKeptID(const QString& id) {
    if (id == keptID_) return;
    keptID_ = id;
    refilter();
}

void VisibleSegments::refilter() {
    invalidateFilter();
    emit rangeChanged();
}

bool VisibleSegments::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (!segments_ || sourceRow < 0 || size_t(sourceRow) >= segments_->segments().size()) return false;
    const ZoomSegment& segment = segments_->segments()[size_t(sourceRow)];
    if (!keptID_.isEmpty() && segment.id == keptID_.toStdString()) return true;
    const double x = segment.start * pxPerSec_;
    const double width = std::max(timeline::SegmentBlockLook::kMinWidth, (segment.end - segment.start) * pxPerSec_);
    return x < right_ && x + width > left_;
}

}  // namespace tavix
