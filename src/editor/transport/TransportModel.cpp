/*
 * Turns a PreviewController and an EditorUIState into properties and invokable actions for the
 * transport bar. setController and setUi forward the source objects' change signals as this
 * model's notify signals, then emit every dependent signal once so bindings re-read after a swap.
 * Readers fall back to false or zero time when a pointer is null, and each action first checks
 * hasRecording or canDeleteSegment. Time text, step sizes and positions come from TransportTime
 * and ScrubberLayout.
 */
#include "editor/transport/TransportModel.h"

#include "editor/EditorUIState.h"
#include "editor/transport/Keycap.h"
#include "editor/transport/ScrubberLayout.h"
#include "editor/transport/TransportTime.h"
#include "render/controller/PreviewController.h"

namespace tavix {
namespace {

// Play and pause glyphs and tooltips; playLabel and playHelp pick one pair by isPlaying and decode
// it from UTF-8.
constexpr char kPlayLabel[] = "▶";
constexpr char kPauseLabel[] = "❚❚";
constexpr char kPlayHelp[] = "播放 空格";
constexpr char kPauseHelp[] = "暂停 空格";

}  // namespace

TransportModel::TransportModel(QObject* parent) : QObject(parent) {}

void TransportModel::setController(PreviewController* controller) {
    if (controller == controller_) return;
    // Removes all of the old controller's connections to this model, including the lambdas below.
    if (controller_) disconnect(controller_, nullptr, this, nullptr);
    controller_ = controller;
    if (controller_) {
        connect(controller_, &PreviewController::projectChanged, this, &TransportModel::hasRecordingChanged);
        connect(controller_, &PreviewController::isPlayingChanged, this, &TransportModel::isPlayingChanged);
        // A time or duration change moves the knob, so each also emits playheadFractionChanged.
        connect(controller_, &PreviewController::currentTimeChanged, this, [this] {
            emit currentTimeChanged();
            emit playheadFractionChanged();
        });
        connect(controller_, &PreviewController::durationChanged, this, [this] {
            emit durationChanged();
            emit playheadFractionChanged();
        });
    }
    // Emitted even when a value happens to be unchanged, because every property may depend on the
    // controller just swapped.
    emit controllerChanged();
    emit hasRecordingChanged();
    emit isPlayingChanged();
    emit currentTimeChanged();
    emit durationChanged();
    emit playheadFractionChanged();
}

void TransportModel::setUi(EditorUIState* ui) {
    if (ui == ui_) return;
    if (ui_) disconnect(ui_, nullptr, this, nullptr);
    ui_ = ui;
    // Only the selection feeds canDeleteSegment, so that is the only signal forwarded.
    if (ui_) connect(ui_, &EditorUIState::selectedSegmentIDChanged, this, &TransportModel::canDeleteSegmentChanged);
    emit uiChanged();
    emit canDeleteSegmentChanged();
}

// controller_ is a QPointer and reads as null once the controller is destroyed, so each reader
// tests it.
bool TransportModel::hasRecording() const { return controller_ && controller_->hasProject(); }

bool TransportModel::canDeleteSegment() const { return ui_ && ui_->selectedSegmentID().has_value(); }

bool TransportModel::isPlaying() const { return controller_ && controller_->isPlaying(); }

QString TransportModel::playLabel() const { return QString::fromUtf8(isPlaying() ? kPauseLabel : kPlayLabel); }

QString TransportModel::playHelp() const { return QString::fromUtf8(isPlaying() ? kPauseHelp : kPlayHelp); }

QString TransportModel::currentTimeText() const {
    return QString::fromStdString(formatTime(controller_ ? controller_->currentTime() : 0));
}

QString TransportModel::durationText() const {
    return QString::fromStdString(formatTime(controller_ ? controller_->duration() : 0));
}

double TransportModel::playheadFraction() const {
    if (!controller_) return 0;
    // Built at kMinimumWidth because the model has no scrubber width of its own; only the duration
    // and current time feed the fraction.
    return ScrubberLayout(ScrubberLayout::kMinimumWidth, controller_->duration()).fraction(controller_->currentTime());
}

void TransportModel::stepFrame(int direction, bool oneSecond) {
    if (!hasRecording()) return;
    // At a stored fps of 30 with direction -1, the playhead moves about 0.0333 s back; with
    // oneSecond it moves 1 s.
    const double step = frameStep(controller_->project()->meta.fps, oneSecond);
    seek(controller_->currentTime() + step * direction);
}

void TransportModel::togglePlayback() {
    if (!hasRecording()) return;
    if (isPlaying())
        controller_->pause();
    else
        controller_->play();
}

void TransportModel::addSegmentAtPlayhead() {
    if (!hasRecording()) return;
    // An id comes back only when a segment was made; only then does the selection move to it.
    const std::optional<std::string> id = controller_->addSegment(controller_->currentTime());
    if (id && ui_) ui_->setSelectedSegmentID(*id);
}

void TransportModel::deleteSelectedSegment() {
    // canDeleteSegment implies ui_ is set and holds a selection, so the dereference below is
    // guarded.
    if (!controller_ || !canDeleteSegment()) return;
    const std::string id = *ui_->selectedSegmentID();
    controller_->deleteSegment(id);
    // Cleared after the deletion, so the selection never names a removed segment.
    ui_->setSelectedSegmentID(std::nullopt);
}

void TransportModel::scrub(double pointerX, double width) {
    if (!hasRecording()) return;
    seek(ScrubberLayout(width, controller_->duration()).time(pointerX));
}

double TransportModel::keycapPadding(const QString& label) { return keycapSidePadding(label); }

// Reached only after a hasRecording check, so controller_ is set.
void TransportModel::seek(double t) { controller_->seek(t); }

}  // namespace tavix
