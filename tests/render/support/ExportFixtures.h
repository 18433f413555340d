// What the export tests share: a small demo package (scripts/make-demo-package, 320x180, 2 s, real
// media) made once per test program, a compositor bound to it, running one export on a worker thread,
// and ffprobe's view of the result.
#pragma once

#include "model/RecordingProject.h"
#include "model/export/ExportSettings.h"
#include "render/ExportError.h"
#include "render/ExportRenderer.h"

#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavix::testing {

// A folder removed with everything in it when the object goes away.
class ExportScratch {
public:
    ExportScratch();
    ~ExportScratch();
    ExportScratch(const ExportScratch&) = delete;
    ExportScratch& operator=(const ExportScratch&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The demo package of this test program (made on first use; never changed by the tests).
const std::filesystem::path& demoPackage();
std::shared_ptr<const RecordingProject> loadProject(const std::filesystem::path& package);

// A headless compositor bound to the project for export, with the settings changed by `adjust`,
// and its context released for the export's thread; nothing when it cannot be made.
std::unique_ptr<ExportRenderer> makeExporter(std::shared_ptr<const RecordingProject> project,
                                             const std::function<void(RendererSettings&)>& adjust = {});

struct ExportRun {
    std::expected<void, ExportError> result;
    std::vector<double> progress;
};
// Runs exportVideo on a worker thread (as the editor and the command line do) and waits for it.
// onProgress, when given, is called on that thread after each report is recorded.
ExportRun runExport(ExportRenderer& exporter, const RecordingProject& project, const ExportSettings& settings,
                    const std::filesystem::path& destination, const std::function<void(double)>& onProgress = {});

ExportSettings exportSettings(ExportSettings::Format format, int64_t fps);

// Standard output of a shell command (empty when it fails, which fails the test).
std::string shellOutput(const std::string& command);
// ffprobe's fields of the first video stream (codec_name, profile, codec_tag_string, width, ...).
std::map<std::string, std::string> probeVideo(const std::filesystem::path& movie);
// Presentation times of the key frames of the first video stream, in order.
std::vector<double> keyFrameTimes(const std::filesystem::path& movie);
// Names of the entries of a folder that start with ".tavix-".
std::vector<std::string> leftoverTemporaries(const std::filesystem::path& folder);
std::string readFile(const std::filesystem::path& file);

}  // namespace tavix::testing
