// The state behind the editor's export panel: the settings of the next export, the running export's
// progress and the last outcome, with the recording they belong to (recording()): the panel shows an
// outcome only beside its own recording. Starts one export at a time on a private copy of the editor's
// compositor, on a thread of its own, and cancels it on request.
//
// Thread: main thread for everything; the export runs on its own thread and hands its progress and
// outcome back through queued calls, which are dropped once the controller is gone.
// Owns: the running export (its renderer and thread). Dropping the controller cancels a running
// export and waits for it to stop (within a frame).
// Notifies: stateChanged only on a real change (of the state or its recording); settingsChanged and
// exporterChanged on every write; taskChanged when a task starts or ends.
#pragma once

#include "model/RecordingProject.h"
#include "model/export/ExportSettings.h"
#include "render/ExportError.h"
#include "render/ExportRenderer.h"
#include "render/PreviewRenderer.h"
#include "render/SaveFileChooser.h"

#include <QObject>
#include <QString>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace tavix {

class ExportController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int stateKind READ stateKind NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY stateChanged)
    Q_PROPERTY(QString resultPath READ resultPath NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(bool hasTask READ hasTask NOTIFY taskChanged)

public:
    struct State {
        enum class Kind { idle, exporting, finished, failed, cancelled };
        Kind kind = Kind::idle;
        double progress = 0;                // exporting: 0..1
        std::filesystem::path destination;  // finished: the file written
        std::string message;                // failed: the text shown to the user

        static State idle() { return {}; }
        static State exporting(double progress) { return {Kind::exporting, progress, {}, {}}; }
        static State finished(std::filesystem::path file) { return {Kind::finished, 0, std::move(file), {}}; }
        static State failed(std::string message) { return {Kind::failed, 0, {}, std::move(message)}; }
        static State cancelled() { return {Kind::cancelled, 0, {}, {}}; }
        bool operator==(const State&) const = default;
    };

    // The chooser must outlive the controller. Settings start as MP4, source size, 60 fps, the default bit rate.
    explicit ExportController(SaveFileChooser& chooser, QObject* parent = nullptr);
    ~ExportController() override;

    const ExportSettings& settings() const { return settings_; }
    void setSettings(const ExportSettings& settings);
    const State& state() const { return state_; }
    // The state, for the same recording as before (the panel's return to idle, a progress step).
    void setState(const State& state);
    // The state and the recording package it tells of.
    void setState(const State& state, const std::filesystem::path& recording);
    // The package of the recording being exported, or of the one whose export ended in the state; empty
    // before the first export.
    const std::filesystem::path& recording() const { return recording_; }
    bool hasTask() const { return task_ != nullptr; }
    bool hasExporter() const { return exporter_ != nullptr; }

    // Asks for a destination and starts exporting project with a copy of renderer (which stays the
    // editor's); returns at once. Does nothing while an export runs or when no file was chosen.
    void startExport(std::shared_ptr<const RecordingProject> project, const PreviewRenderer& renderer);
    // The same with the editor's picture settings, copied as they are now.
    void startExport(std::shared_ptr<const RecordingProject> project, const RendererSettings& settings);
    // Asks the running export to stop; the state becomes cancelled when it has stopped.
    void cancelExport();

    // The package folder's name with its extension replaced by the format's ("mp4" or "mov").
    static std::string proposedFileName(const std::filesystem::path& package, ExportSettings::Format format);

    int stateKind() const { return static_cast<int>(state_.kind); }
    double progress() const { return state_.progress; }
    QString resultPath() const { return QString::fromStdString(state_.destination.string()); }
    QString message() const { return QString::fromStdString(state_.message); }

signals:
    void settingsChanged();
    void stateChanged();
    void taskChanged();
    void exporterChanged();

private:
    void exportProgress(double fraction);
    void exportEnded(const std::filesystem::path& destination, const std::expected<void, ExportError>& result);
    void setExporter(std::shared_ptr<ExportRenderer> exporter);

    SaveFileChooser& chooser_;
    ExportSettings settings_;
    State state_;
    std::filesystem::path recording_;
    std::unique_ptr<std::thread> task_;
    std::shared_ptr<ExportRenderer> exporter_;
};

}  // namespace tavix
