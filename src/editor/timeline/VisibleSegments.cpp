#include "editor/timeline/VisibleSegments.h"

#include "editor/timeline/SegmentBlockLook.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <string>

namespace tavix {

VisibleSegments::VisibleSegments(QObject* parent) : QSortFilterProxyModel(parent) {
    // An edit of one segment re-tests only its row.
    setDynamicSortFilter(true);
}

void VisibleSegments::setSegments(SegmentListModel* segments) {
    if (segments == segments_) return;
    if (segments_) disconnect(segments_, nullptr, this, nullptr);
    segments_ = segments;
    computedFor_.reset();
    setSourceModel(segments);
    if (segments_) {
        // After the proxy's own handling of each change (connected by setSourceModel).
        connect(segments_, &QAbstractItemModel::dataChanged, this, &VisibleSegments::sourceChanged);
        connect(segments_, &QAbstractItemModel::rowsInserted, this, &VisibleSegments::sourceChanged);
        connect(segments_, &QAbstractItemModel::rowsRemoved, this, &VisibleSegments::sourceChanged);
        connect(segments_, &QAbstractItemModel::rowsMoved, this, &VisibleSegments::sourceChanged);
    }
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
    computedFor_.reset();
    invalidateFilter();
    emit rangeChanged();
}

void VisibleSegments::sourceChanged() {
    // Without overlaps in view each row's block depends on that row alone, which the proxy has tested.
    const bool hidBefore = hidesAny_;
    computeShown();
    if (hidBefore || hidesAny_) invalidateFilter();
}

bool VisibleSegments::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (!segments_ || sourceRow < 0 || size_t(sourceRow) >= segments_->segments().size()) return false;
    if (computedFor_ != segments_->revision()) computeShown();
    return size_t(sourceRow) < shown_.size() && shown_[size_t(sourceRow)];
}

void VisibleSegments::computeShown() const {
    const std::vector<ZoomSegment>& rows = segments_->segments();
    shown_.assign(rows.size(), 0);
    hidesAny_ = false;
    computedFor_ = segments_->revision();
    // From the top block down (later rows are drawn above earlier ones): a block is shown unless the pixel
    // columns it spans within the stretch are all taken by blocks above it. `covered` holds those columns as
    // disjoint runs, start -> end.
    std::map<int64_t, int64_t> covered;
    const auto isCovered = [&covered](int64_t from, int64_t to) {
        auto run = covered.upper_bound(from);
        if (run == covered.begin()) return false;
        --run;
        return run->first <= from && run->second >= to;
    };
    const auto cover = [&covered](int64_t from, int64_t to) {
        auto run = covered.upper_bound(from);
        if (run != covered.begin() && std::prev(run)->second >= from) {
            --run;
            from = run->first;
            to = std::max(to, run->second);
        }
        while (run != covered.end() && run->first <= to) {
            to = std::max(to, run->second);
            run = covered.erase(run);
        }
        covered.emplace(from, to);
    };
    const std::string kept = keptID_.toStdString();
    for (size_t row = rows.size(); row-- > 0;) {
        const ZoomSegment& segment = rows[row];
        if (!kept.empty() && segment.id == kept) {
            shown_[row] = 1;
            continue;
        }
        const double x = segment.start * pxPerSec_;
        const double width = std::max(timeline::SegmentBlockLook::kMinWidth, (segment.end - segment.start) * pxPerSec_);
        if (!(x < right_ && x + width > left_)) continue;
        const auto from = int64_t(std::floor(std::max(x, left_)));
        const auto to = int64_t(std::ceil(std::min(x + width, right_)));
        if (to > from && isCovered(from, to)) {
            hidesAny_ = true;
            continue;
        }
        shown_[row] = 1;
        if (to > from) cover(from, to);
    }
}

}  // namespace tavix
