// The controller's edit document: applying and making it, undo and redo snapshots, and the autosave.

#include "render/controller/PreviewController.h"

#include "base/log/Log.h"
#include "render/controller/DocumentMapping.h"

#include <QMetaObject>
#include <QPointer>

#include <variant>

namespace tavix {

void PreviewController::applyDocument(const EditDocument& document, const RecordingProject& project) {
    if (!onOwnThread("applyDocument")) return;
    setSensitivityRaw(documentSensitivity(document));
    setUseAutoDetectionRaw(document.useAutoDetection);
    setFollowSpeedRaw(document.followSpeed);
    if (!renderer_) return;

    renderer_->editSettings([&](RendererSettings& settings) {
        applyDocumentSettings(document, settings);
        // The lens is on exactly for recordings made in perspective mode.
        settings.camera3D.enabled = project.meta.cameraMode == CameraMode::perspective;
    });
    if (document.segments) {
        // The segments on the recording are shown, their times held to it; the rest wait to be written back.
        SegmentsOffRecording::Placed placed = SegmentsOffRecording::place(*document.segments, recordingSpan(project));
        segmentsOff_ = std::move(placed.kept);
        std::vector<ZoomSegment> segments;
        segments.reserve(placed.shown.size());
        for (const EditDocument::Segment& segment : placed.shown)
            segments.push_back(EditDocument::makeZoomSegment(segment));
        setTimelineSegments(std::move(segments));
        rebuildCameraTrack();
    }
    ++documentVersion_;
    emit documentVersionChanged();
}

EditDocument PreviewController::makeDocument() const {
    EditDocument document;
    document.version = 1;
    document.sensitivity = std::string(rawValue(sensitivityRaw_));
    document.useAutoDetection = useAutoDetectionRaw_;
    document.followSpeed = followSpeedRaw_;
    std::vector<EditDocument::Segment> segments;
    segments.reserve(timeline_.segments.size());
    for (const ZoomSegment& segment : timeline_.segments) segments.push_back(EditDocument::makeSegmentDoc(segment));
    document.segments = segmentsOff_.putBack(std::move(segments));
    if (renderer_) writeDocumentSettings(renderer_->settings(), document);
    return document;
}

void PreviewController::recordUndoSnapshot(double coalescing) {
    if (!onOwnThread("recordUndoSnapshot")) return;
    if (!project_ || isLoadingDocument_) return;
    const double now = services_.monotonicNow();
    const double sinceLast = now - lastSnapshotAt_;
    lastSnapshotAt_ = now;
    // A change within `coalescing` of the previous one belongs to the same burst, whose state before its
    // first change is already on the stack.
    if (sinceLast < coalescing && !undoStack_.empty()) return;
    undoStack_.push_back(makeDocument());
    if (undoStack_.size() > kMaxUndoSnapshots) undoStack_.erase(undoStack_.begin());
    emit undoStackChanged();
    if (!redoStack_.empty()) {
        redoStack_.clear();
        emit redoStackChanged();
    }
}

void PreviewController::undo() {
    if (onOwnThread("undo"))
        stepThroughHistory(undoStack_, &PreviewController::undoStackChanged, redoStack_,
                           &PreviewController::redoStackChanged);
}

void PreviewController::redo() {
    // The stacks together never hold more than the cap: redo needs no check of its own.
    if (onOwnThread("redo"))
        stepThroughHistory(redoStack_, &PreviewController::redoStackChanged, undoStack_,
                           &PreviewController::undoStackChanged);
}

void PreviewController::stepThroughHistory(std::vector<EditDocument>& from, void (PreviewController::*fromChanged)(),
                                           std::vector<EditDocument>& to, void (PreviewController::*toChanged)()) {
    if (from.empty()) return;
    const EditDocument document = std::move(from.back());
    from.pop_back();
    emit(this->*fromChanged)();
    if (!project_) return;  // nothing to apply it to: the step is dropped
    to.push_back(makeDocument());
    emit(this->*toChanged)();
    setLoadingDocument(true);
    applyDocument(document, *project_);
    setLoadingDocument(false);
    rebuildCameraTrack();
    applyAudioMix();  // the step may bring other volumes back: playback follows them
    scheduleSave();
}

void PreviewController::scheduleSave() {
    if (!onOwnThread("scheduleSave")) return;
    if (isLoadingDocument_ || !project_) return;
    // The timer holds the controller weakly, and the save runs as a task of its own on this thread.
    saveTimer_->start(kAutosaveDelay, [controller = QPointer<PreviewController>(this)] {
        if (controller)
            QMetaObject::invokeMethod(
                controller.data(), [controller] { controller->save(); }, Qt::QueuedConnection);
    });
}

void PreviewController::save() {
    if (!onOwnThread("save")) return;
    saveTimer_->stop();
    if (!project_) return;
    if (!renderer_) {
        // Without the compositor the live state lacks the picture settings and the segments: writing it
        // would replace the stored edits with defaults.
        if (!toldSaveNeedsRenderer_)
            TAVIX_LOG("preview", error, "edit.json is not saved: without the compositor the edits are incomplete");
        toldSaveNeedsRenderer_ = true;
        return;
    }
    if (editFileKept_) {
        // What could not be read is never written over: the user's file stays as it is.
        TAVIX_LOG("preview", notice, "edit.json is not saved: the file there could not be taken and is kept");
        return;
    }
    if (editFileNeedsBackup_ && !backUpUnreadableEditFile()) return;
    if (std::expected<void, std::string> saved = EditDocument::save(makeDocument(), project_->url); !saved)
        TAVIX_LOG("preview", error, "保存 edit.json 失败：%s", saved.error().c_str());
}

bool PreviewController::backUpUnreadableEditFile() {
    // Reading it again backs up a file that still does not decode; one that decodes now, or is gone,
    // needs no backup.
    const EditDocument::LoadResult result = EditDocument::load(project_->url, documentLimits_);
    const auto* corrupt = std::get_if<EditDocument::Corrupt>(&result);
    if (corrupt && !corrupt->backup) {
        TAVIX_LOG("preview", error, "edit.json is not saved: the unreadable file could not be backed up (%s)",
                  corrupt->backupError.value_or("").c_str());
        return false;
    }
    editFileNeedsBackup_ = false;
    return true;
}

}  // namespace tavix
