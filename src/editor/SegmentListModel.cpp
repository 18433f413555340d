/*
 * Keeps its own copy of the controller's segment list and brings it to each new timeline by
 * applying the operations from segmentListChanges one at a time. Each operation is wrapped in the
 * matching begin/end calls or a dataChanged, so views keep their rows. Each step bumps revision_
 * before its end signal, and countChanged follows only when the row total moved. While a document
 * loads, follow only records that a reset is due, and onLoadingChanged runs it once loading ends.
 * A list with a repeated id also falls back to a reset.
 */
#include "editor/SegmentListModel.h"

#include "editor/SegmentListChanges.h"
#include "render/controller/PreviewController.h"

#include <QPointF>

#include <algorithm>

namespace tavix {

bool SegmentListModel::isTooShort(const ZoomSegment& segment) {
    return segment.end - segment.start < segment.easeIn + segment.holdMin + segment.easeOut - kTooShortTolerance;
}

// rows_ starts as a copy of the timeline's segments, so the first follow compares against the list
// the view was built from.
SegmentListModel::SegmentListModel(PreviewController& controller, QObject* parent)
    : QAbstractListModel(parent), controller_(controller), rows_(controller.timeline().segments) {
    connect(&controller_, &PreviewController::timelineChanged, this, &SegmentListModel::follow);
    connect(&controller_, &PreviewController::isLoadingDocumentChanged, this, &SegmentListModel::onLoadingChanged);
}

// A flat list: any valid parent has no children.
int SegmentListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant SegmentListModel::data(const QModelIndex& index, int role) const {
    // Rejects indexes of another model, rows out of range and child indexes, so the lookup below
    // stays inside rows_.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const ZoomSegment& segment = rows_[size_t(index.row())];
    switch (role) {
        case SegmentIdRole:
            return QString::fromStdString(segment.id);
        case StartRole:
            return segment.start;
        case EndRole:
            return segment.end;
        case IsEnabledRole:
            return segment.enabled;
        case LevelRole:
            return segment.level;
        case FocusRole:
            return QPointF(segment.focus.x, segment.focus.y);
        case FollowCursorRole:
            return segment.followCursor;
        case DeadzoneRole:
            return segment.deadzone;
        case IsManualRole:
            return segment.isManual;
        case EaseInRole:
            return segment.easeIn;
        case EaseOutRole:
            return segment.easeOut;
        case HoldMinRole:
            return segment.holdMin;
        case MotionBlurRole:
            return segment.motionBlur;
        // Computed from the stored fields on each read, so an update of the bounds or easing
        // refreshes it with the same dataChanged.
        case IsTooShortRole:
            return isTooShort(segment);
        default:
            return {};
    }
}

QHash<int, QByteArray> SegmentListModel::roleNames() const {
    // No "id" or "enabled": a delegate has those names already.
    return {{SegmentIdRole, "segmentId"},
            {StartRole, "start"},
            {EndRole, "end"},
            {IsEnabledRole, "isEnabled"},
            {LevelRole, "level"},
            {FocusRole, "focus"},
            {FollowCursorRole, "followCursor"},
            {DeadzoneRole, "deadzone"},
            {IsManualRole, "isManual"},
            {EaseInRole, "easeIn"},
            {EaseOutRole, "easeOut"},
            {HoldMinRole, "holdMin"},
            {MotionBlurRole, "motionBlur"},
            {IsTooShortRole, "isTooShort"}};
}

// Linear scan; if an id occurs twice (only the constructor or a reset can copy such a list in),
// the first row wins.
int SegmentListModel::rowOf(const QString& id) const {
    const std::string wanted = id.toStdString();
    for (size_t row = 0; row < rows_.size(); ++row)
        if (rows_[row].id == wanted) return int(row);
    return -1;
}

void SegmentListModel::follow() {
    // A load may write the timeline several times; one reset at the end replaces per-row signals
    // for its passing states.
    if (controller_.isLoadingDocument()) {
        resetPending_ = true;  // once, when the document is in place
        return;
    }
    const std::vector<ZoomSegment>& target = controller_.timeline().segments;
    // The controller tells every write, also one that changed nothing (a camera rebuild sets each follow
    // speed again): comparing costs far less than matching every row by id.
    if (rows_ == target) return;
    const std::optional<std::vector<SegmentListChange>> changes = segmentListChanges(rows_, target);
    // Null means an id repeats in one of the lists, so rows cannot be matched.
    if (!changes) {
        reset();
        return;
    }
    const int countBefore = int(rows_.size());
    // Every change indexes rows_ as the earlier changes left it, so the order must be kept. Insert
    // and update rows also index target, which holds because rows_ matches target before each
    // insertion run.
    for (const SegmentListChange& change : *changes) {
        switch (change.kind) {
            case SegmentListChange::Kind::remove:
                beginRemoveRows({}, change.first, change.last);
                rows_.erase(rows_.begin() + change.first, rows_.begin() + change.last + 1);
                ++revision_;
                endRemoveRows();
                break;
            case SegmentListChange::Kind::move:
                // Qt's destination is the row before which the moved row lands; moving up (to <
                // first), that equals its new row.
                beginMoveRows({}, change.first, change.first, {}, change.to);
                // Example: A B C D with first 3 and to 1 becomes A D B C.
                std::rotate(rows_.begin() + change.to, rows_.begin() + change.first, rows_.begin() + change.first + 1);
                ++revision_;
                endMoveRows();
                break;
            case SegmentListChange::Kind::insert:
                beginInsertRows({}, change.first, change.last);
                rows_.insert(rows_.begin() + change.first, target.begin() + change.first,
                             target.begin() + change.last + 1);
                ++revision_;
                endInsertRows();
                break;
            case SegmentListChange::Kind::update:
                std::copy(target.begin() + change.first, target.begin() + change.last + 1,
                          rows_.begin() + change.first);
                ++revision_;
                // No roles are listed, so views reread every role of the run, isTooShort included.
                emit dataChanged(index(change.first), index(change.last));
                break;
        }
    }
    if (int(rows_.size()) != countBefore) emit countChanged();
}

// Clears the pending flag first, so a reset reached through follow also cancels a deferred one.
void SegmentListModel::reset() {
    resetPending_ = false;
    const int countBefore = int(rows_.size());
    beginResetModel();
    rows_ = controller_.timeline().segments;
    ++revision_;
    endResetModel();
    if (int(rows_.size()) != countBefore) emit countChanged();
}

// Runs on both edges of loading; only its end with a deferred change does anything.
void SegmentListModel::onLoadingChanged() {
    if (controller_.isLoadingDocument() || !resetPending_) return;
    // Opening a recording applies its document in two steps; the second often leaves the list as it was.
    if (rows_ == controller_.timeline().segments) {
        resetPending_ = false;
        return;
    }
    reset();
}

}  // namespace tavix
