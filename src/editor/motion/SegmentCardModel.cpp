/*
 * Keeps a copy of the segment the interface state selects, re-read from the controller on every
 * timeline or selection change, and turns its fields into the card's texts. Its actions write
 * through the controller by the copy's id and then rebuild the camera path. setPage follows the
 * page swapping its controller or interface state, and calls rewire. rewire moves the timeline and
 * selection connections to the current objects and refreshes.
 */
#include "editor/motion/SegmentCardModel.h"

#include "base/text/TextFormat.h"
#include "editor/EditorPageModel.h"
#include "editor/EditorUIState.h"
#include "editor/SegmentListModel.h"
#include "model/effects/CursorTrack.h"
#include "render/controller/PreviewController.h"

namespace tavix {

void SegmentCardModel::setPage(EditorPageModel* page) {
    if (page == page_) return;
    // Removes only the connections from the old page; those to the controller and interface state
    // sit in connections_ and are replaced by rewire.
    if (page_) disconnect(page_, nullptr, this, nullptr);
    page_ = page;
    if (page_) {
        connect(page_, &EditorPageModel::controllerChanged, this, &SegmentCardModel::rewire);
        connect(page_, &EditorPageModel::uiChanged, this, &SegmentCardModel::rewire);
    }
    rewire();
    emit pageChanged();
}

PreviewController* SegmentCardModel::controller() const { return page_ ? page_->controller() : nullptr; }

void SegmentCardModel::rewire() {
    // Connections are kept by handle, so only the ones to the previous controller and interface
    // state go; the page connections stay.
    for (const QMetaObject::Connection& connection : connections_) disconnect(connection);
    connections_.clear();
    if (PreviewController* owner = controller())
        connections_.append(connect(owner, &PreviewController::timelineChanged, this, &SegmentCardModel::refresh));
    if (EditorUIState* ui = page_ ? page_->ui() : nullptr)
        connections_.append(connect(ui, &EditorUIState::selectedSegmentIDChanged, this, &SegmentCardModel::refresh));
    // Refreshes even with nothing connected, so a missing controller or interface state clears the
    // copy.
    refresh();
}

void SegmentCardModel::refresh() {
    const PreviewController* owner = controller();
    const EditorUIState* ui = page_ ? page_->ui() : nullptr;
    // No segment for the selected id leaves the copy empty, which hides the card.
    segment_ = owner && ui ? owner->segmentWithID(ui->selectedSegmentID()) : std::nullopt;
    emit segmentChanged();
}

QString SegmentCardModel::segmentId() const { return segment_ ? QString::fromStdString(segment_->id) : QString(); }

QString SegmentCardModel::badge() const { return segment_ && segment_->isManual ? "手动" : "自动"; }

QString SegmentCardModel::rangeText() const {
    if (!segment_) return {};
    return QString::fromStdString(
        text::formatText("%.2fs → %.2fs（%.2fs）", segment_->start, segment_->end, segment_->end - segment_->start));
}

bool SegmentCardModel::tooShort() const { return segment_ && SegmentListModel::isTooShort(*segment_); }

QString SegmentCardModel::tooShortText() const {
    if (!segment_) return {};
    // The minimum shown is easeIn + holdMin + easeOut; for example 0.4 + 0.5 + 0.4 reads "短于最小时长
    // 1.30s…".
    return QString::fromStdString(text::formatText("短于最小时长 %.2fs，运镜会显得急促",
                                                   segment_->easeIn + segment_->holdMin + segment_->easeOut));
}

QString SegmentCardModel::focusText() const {
    if (!segment_) return {};
    return QString::fromStdString(text::formatText("(%.3f, %.3f)", segment_->focus.x, segment_->focus.y));
}

void SegmentCardModel::finishDrag() {
    // Slider writes do not rebuild the path, so it is rebuilt here, once per drag.
    if (PreviewController* owner = controller()) owner->rebuildCameraTrack();
}

void SegmentCardModel::setFollowCursor(bool on) {
    PreviewController* owner = controller();
    if (!owner || !segment_) return;
    owner->setSegmentFollowCursor(segment_->id, on);
    owner->rebuildCameraTrack();
}

void SegmentCardModel::focusAtPlayhead() {
    PreviewController* owner = controller();
    if (!owner || !segment_ || !owner->project()) return;
    // The cursor track is built from the current project on each press.
    const CursorTrack track(*owner->project());
    const std::string id = segment_->id;  // the write refreshes the copy
    // The focus written is the cursor's position at the current playhead time, with the card's
    // smoothing and window constants.
    owner->setSegmentFocus(id, track.position(owner->currentTime(), kFocusSmoothing, kFocusWindow));
    owner->rebuildCameraTrack();
}

}  // namespace tavix
