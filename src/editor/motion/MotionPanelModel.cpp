/*
 * Turns the page's controller and compositor settings into panel properties, all announced by the
 * single changed signal, and sends the panel's clicks to the controller. setPage follows the
 * page's controllerChanged, and rewire reconnects the current controller's and settings' signals
 * to changed, then emits once. Every getter looks the controller up through the page, so with no
 * page or controller it returns empty text, false or a zero count. The reset flow keeps its open
 * state on the page's confirmingReset between requestReset and confirmReset or cancelReset.
 */
#include "editor/motion/MotionPanelModel.h"

#include "base/log/Log.h"
#include "base/text/TextFormat.h"
#include "editor/CompositorSettings.h"
#include "editor/EditorPageModel.h"
#include "model/effects/CameraEase.h"
#include "model/effects/Sensitivity.h"
#include "render/controller/PreviewController.h"

namespace tavix {
namespace {

// Formats a count as "N 段"; %zu matches size_t.
QString countText(size_t count) { return QString::fromStdString(text::formatText("%zu 段", count)); }

}  // namespace

void MotionPanelModel::setPage(EditorPageModel* page) {
    if (page == page_) return;
    // Drops every connection from the old page to this model before switching.
    if (page_) disconnect(page_, nullptr, this, nullptr);
    page_ = page;
    if (page_) connect(page_, &EditorPageModel::controllerChanged, this, &MotionPanelModel::rewire);
    rewire();
    emit pageChanged();
}

void MotionPanelModel::rewire() {
    // Controller and settings connections are kept as handles, so each one can be removed without
    // touching the page's controllerChanged connection.
    for (const QMetaObject::Connection& connection : connections_) disconnect(connection);
    connections_.clear();
    const auto notify = [this] { emit changed(); };
    if (PreviewController* owner = controller()) {
        // The five controller signals that can change any property of this model.
        for (auto signal : {&PreviewController::timelineChanged, &PreviewController::projectChanged,
                            &PreviewController::densityWarningChanged, &PreviewController::sensitivityRawChanged,
                            &PreviewController::useAutoDetectionRawChanged})
            connections_.append(connect(owner, signal, this, notify));
    }
    if (CompositorSettings* settings = renderer())
        connections_.append(connect(settings, &CompositorSettings::motionChanged, this, notify));
    // Emitted even when nothing was connected, so QML rereads every property after a switch.
    emit changed();
}

PreviewController* MotionPanelModel::controller() const { return page_ ? page_->controller() : nullptr; }

CompositorSettings* MotionPanelModel::renderer() const { return page_ ? page_->renderer() : nullptr; }

QString MotionPanelModel::selectedEase() const {
    CompositorSettings* settings = renderer();
    // Empty unless a compositor with a renderer exists.
    return settings && settings->hasRenderer() ? settings->transitionEase() : QString();
}

QVariantList MotionPanelModel::sensitivities() const {
    const PreviewController* owner = controller();
    QVariantList list;
    for (Sensitivity sensitivity : kAllSensitivities) {
        const std::string_view raw = rawValue(sensitivity);
        list.append(QVariantMap{{"raw", QString::fromUtf8(raw.data(), qsizetype(raw.size()))},
                                {"selected", owner && owner->sensitivityRaw() == sensitivity}});
    }
    return list;
}

bool MotionPanelModel::useAutoDetection() const {
    const PreviewController* owner = controller();
    return owner && owner->useAutoDetectionRaw();
}

QString MotionPanelModel::segmentCountText() const {
    const PreviewController* owner = controller();
    // With no controller this reads "0 段".
    return countText(owner ? owner->timeline().segments.size() : 0);
}

bool MotionPanelModel::showsManualCount() const {
    const PreviewController* owner = controller();
    return owner && owner->manualSegmentCount() >= 1;
}

QString MotionPanelModel::manualCountText() const {
    const PreviewController* owner = controller();
    return countText(owner ? size_t(owner->manualSegmentCount()) : 0);
}

bool MotionPanelModel::showsCoverage() const {
    const PreviewController* owner = controller();
    return owner && owner->project();
}

QString MotionPanelModel::coverageText() const {
    const PreviewController* owner = controller();
    const double coverage =
        owner && owner->project() ? owner->timeline().coverage(owner->project()->recordingDuration()) : 0;
    return QString::fromStdString(text::formatText("%.0f%%", 100 * coverage));
}

QString MotionPanelModel::densityWarning() const {
    const PreviewController* owner = controller();
    return owner ? owner->densityWarningString() : QString();
}

void MotionPanelModel::chooseEase(const QString& raw) {
    PreviewController* owner = controller();
    if (!owner) return;
    CompositorSettings* settings = renderer();
    // The curve is stored only when a renderer exists, but the camera path is rebuilt either way.
    // No undo snapshot is taken.
    if (settings && settings->hasRenderer()) settings->setTransitionEase(raw);
    owner->rebuildCameraTrack();
}

void MotionPanelModel::setUseAutoDetection(bool on) {
    PreviewController* owner = controller();
    if (!owner) return;
    // The snapshot comes before the change so that undo returns to the earlier state. It is
    // followed by store, infer again, then autosave.
    owner->recordUndoSnapshot(0);
    owner->setUseAutoDetectionRaw(on);
    owner->regenerateEffects();
    owner->scheduleSave();
}

void MotionPanelModel::chooseSensitivity(const QString& raw) {
    PreviewController* owner = controller();
    if (!owner) return;
    const std::optional<Sensitivity> sensitivity = sensitivityFromRaw(raw.toStdString());
    if (!sensitivity) {
        // An unknown name changes nothing: no snapshot, no store, no new inference.
        TAVIX_LOG("interface", error, "unknown sensitivity \"%s\" ignored", raw.toStdString().c_str());
        return;
    }
    owner->recordUndoSnapshot(0);
    owner->setSensitivityRaw(*sensitivity);
    owner->regenerateEffects();
    owner->scheduleSave();
}

void MotionPanelModel::requestReset() {
    PreviewController* owner = controller();
    if (!owner) return;
    // With no hand edits there is nothing to lose, so it infers again at once, without asking and
    // without an undo snapshot.
    if (!owner->hasManualEdits()) {
        owner->regenerateEffects();
        return;
    }
    // The message counts the segments on the timeline at this moment, for example "12" replaces
    // %1. It is kept so the property still reads it while the confirmation is open.
    resetMessage_ = tr("时间轴上的 %1 段将按算法重新推断，你调过的起止点、强度、焦点都会丢失。重置后可以用撤销退回。")
                        .arg(qlonglong(owner->timeline().segments.size()));
    emit resetMessageChanged();
    // page_ is non-null here, because controller() returns a controller only when there is a page.
    page_->setConfirmingReset(true);
}

void MotionPanelModel::confirmReset() {
    // Records the undo step, then infers again. The confirmation closes even when there is no
    // controller.
    if (PreviewController* owner = controller()) {
        owner->recordUndoSnapshot(0);
        owner->regenerateEffects();
    }
    if (page_) page_->setConfirmingReset(false);
}

void MotionPanelModel::cancelReset() {
    // Only closes the confirmation; the timeline is left as it is.
    if (page_) page_->setConfirmingReset(false);
}

}  // namespace tavix
