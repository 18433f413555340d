/*
 * Runs one export at a time. startExport asks the chooser for a destination that checkDestination
 * accepts, copies the editor's renderer, sets the exporting state for the project's package and
 * starts a thread that calls exportVideo. The thread sends its progress and outcome to the main
 * thread as queued calls. exportEnded turns the outcome into the final state, drops the exporter
 * and joins the thread. task_ stays set from the start until exportEnded, which is what blocks a
 * second start. cancelExport only asks the exporter to stop.
 */
#include "render/ExportController.h"

#include "base/log/Log.h"
#include "render/ExportDestination.h"
#include "render/ReplacedOwnerNote.h"

namespace tavix {

ExportController::ExportController(SaveFileChooser& chooser, QObject* parent)
    : QObject(parent),
      chooser_(chooser),
      settings_{ExportSettings::Format::mp4, ExportSettings::Resolution::source, 60,
                ExportSettings::kDefaultBppCoefficient} {}

// Cancelling first makes exportVideo return soon, so the join below does not wait for a whole
// export. Queued calls whose context object is gone are not delivered.
ExportController::~ExportController() {
    // The thread posts its outcome to this object; stop it before the object goes.
    if (exporter_) exporter_->cancel();
    if (task_ && task_->joinable()) task_->join();
}

void ExportController::setSettings(const ExportSettings& settings) {
    settings_ = settings;
    emit settingsChanged();
}

void ExportController::setState(const State& state) { setState(state, recording_); }

void ExportController::setState(const State& state, const std::filesystem::path& recording) {
    if (state == state_ && recording == recording_) return;
    state_ = state;
    recording_ = recording;
    emit stateChanged();
}

void ExportController::setExporter(std::shared_ptr<ExportRenderer> exporter) {
    exporter_ = std::move(exporter);
    emit exporterChanged();
}

std::string ExportController::proposedFileName(const std::filesystem::path& package, ExportSettings::Format format) {
    std::filesystem::path folder = package;
    // For "/a/Talk.recording/" the filename is empty, the parent path is "/a/Talk.recording" and
    // the stem is "Talk", which gives "Talk.mp4".
    if (!folder.has_filename()) folder = folder.parent_path();  // a trailing separator
    return folder.stem().string() + "." + std::string(fileExtension(format));
}

void ExportController::startExport(std::shared_ptr<const RecordingProject> project, const PreviewRenderer& renderer) {
    startExport(std::move(project), renderer.settings());
}

void ExportController::startExport(std::shared_ptr<const RecordingProject> project, const RendererSettings& settings) {
    // task_ is cleared only in exportEnded, so a start between the thread's end and the arrival of
    // its outcome is refused too.
    if (state_.kind == State::Kind::exporting || task_) return;
    if (!project) return;
    // The dialog refuses what the export would refuse, before it starts.
    const auto refusal = [package = project->url](const std::filesystem::path& file) -> std::optional<std::string> {
        if (auto checked = checkDestination(file, package); !checked) return checked.error().description();
        return std::nullopt;
    };
    // The question before a file is replaced says when the export cannot keep its owner or group.
    const auto destination = chooser_.chooseSaveFile(SaveFileRequest{
        "导出视频", proposedFileName(project->url, settings_.format), true, refusal,
        [](const std::filesystem::path& file) { return replacedOwnerNoteFor(file); }});
    if (!destination) return;

    std::shared_ptr<ExportRenderer> exporter;
    // The copy and the renderer's creation can each fail. Both failures end in the same failed
    // state, tied to this project's package.
    if (auto copy = PreviewRenderer::copyForExport(settings, project))
        exporter = ExportRenderer::create(std::move(*copy));
    if (!exporter) {
        setState(State::failed("无法创建导出渲染器"), project->url);
        return;
    }
    setExporter(exporter);
    setState(State::exporting(0), project->url);
    const ExportSettings output = settings_;  // later changes in the panel do not affect this export
    // The exporter, project, settings and file are captured by value, so the thread holds them
    // whatever the controller does meanwhile.
    task_ = std::make_unique<std::thread>([this, exporter, project, output, file = *destination] {
        auto result = exporter->exportVideo(*project, output, file, [this](double fraction) {
            QMetaObject::invokeMethod(
                this, [this, fraction] { exportProgress(fraction); }, Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(
            this, [this, file, result] { exportEnded(file, result); }, Qt::QueuedConnection);
    });
    emit taskChanged();
}

void ExportController::cancelExport() {
    if (exporter_) exporter_->cancel();
}

void ExportController::exportProgress(double fraction) {
    // A progress step counts only in the exporting state and is ignored in any other.
    if (state_.kind == State::Kind::exporting) setState(State::exporting(fraction));
}

void ExportController::exportEnded(const std::filesystem::path& destination,
                                   const std::expected<void, ExportError>& result) {
    if (result) {
        setState(State::finished(destination));
    } else if (result.error().kind == ExportError::Kind::cancelled) {
        setState(State::cancelled());
    } else {
        const std::string text = result.error().description();
        TAVIX_LOG("export", error, "export failed: %s", text.c_str());
        // A failure with an empty description still shows a general message.
        setState(State::failed(text.empty() ? "导出失败" : text));
    }
    setExporter(nullptr);
    if (task_) {
        if (task_->joinable()) task_->join();  // it has posted this outcome as its last step
        // Clearing task_ makes hasTask false and lets the next export start.
        task_.reset();
        emit taskChanged();
    }
}

}  // namespace tavix
