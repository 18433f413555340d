/*
 * Formats the open recording's metadata into six label/value text rows, and exposes those rows and
 * the interruption state to QML from the controller's current project. SourcePanelModel has one
 * changed signal for all its properties, emitted when the controller is set and whenever its
 * project changes, so the view rereads everything each time.
 */
#include "editor/inspector/SourceFacts.h"

#include "base/text/TextFormat.h"
#include "model/RecordingSpan.h"
#include "render/controller/PreviewController.h"

#include <QVariantMap>

namespace tavix {

// Sizes and frame rate are cast to long long to match "%lld" whatever their stored types; the
// counts are size_t for "%zu".
std::vector<SourceFact> sourceFacts(const RecordingProject& project) {
    const RecordingMeta& meta = project.meta;
    return {
        {"分辨率", text::formatText("%lld×%lld", static_cast<long long>(meta.captureWidth),
                                    static_cast<long long>(meta.captureHeight))},
        {"帧率", text::formatText("%lld fps", static_cast<long long>(meta.fps))},
        {"时长", text::formatText("%.2fs", project.recordingDuration())},
        {"标记点", text::formatText("%zu 个", clicksOnRecording(project).size())},
        {"事件", text::formatText("%zu 条", eventsOnRecording(project).size())},
        {"运镜模式", std::string(rawValue(meta.cameraMode))},
    };
}

void SourcePanelModel::setController(PreviewController* controller) {
    if (controller == controller_) return;
    // Drops every connection from the old controller to this model, which is the projectChanged
    // hook.
    if (controller_) disconnect(controller_, nullptr, this, nullptr);
    controller_ = controller;
    if (controller_) connect(controller_, &PreviewController::projectChanged, this, &SourcePanelModel::changed);
    // Emitted for a null controller too, so the view empties its rows.
    emit changed();
}

bool SourcePanelModel::hasRecording() const { return controller_ && controller_->project(); }

QVariantList SourcePanelModel::rows() const {
    QVariantList rows;
    // Without a controller or a project the list is empty; the other getters check hasRecording
    // the same way before reading the project.
    if (!hasRecording()) return rows;
    for (const SourceFact& fact : sourceFacts(*controller_->project()))
        rows.append(
            QVariantMap{{"label", QString::fromStdString(fact.label)}, {"value", QString::fromStdString(fact.value)}});
    return rows;
}

bool SourcePanelModel::interrupted() const { return hasRecording() && controller_->project()->meta.interrupted; }

QString SourcePanelModel::interruptedText() const {
    if (!interrupted()) return {};
    const std::optional<std::string>& reason = controller_->project()->meta.interruptReason;
    // A missing or empty reason gives the short text without a colon.
    return QString::fromStdString(reason && !reason->empty() ? "此录制曾被中断：" + *reason : "此录制曾被中断");
}

}  // namespace tavix
