// What the export tests share: a small demo package (scripts/make-demo-package, 320x180, 2 s, real
// media) made once per test program, a compositor bound to it, running one export on a worker thread,
// and ffprobe's view of the result.
#pragma once

#include "model/RecordingProject.h"
#include "model/export/ExportSettings.h"
#include "render/ExportError.h"
#include "render/ExportRenderer.h"
#include "support/DemoPackage.h"
#include "support/FileFixtures.h"
#include "support/MediaFixtures.h"
#include "support/ScratchFolder.h"

#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavix::testing {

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
// onProgress, when given, is called on that thread after each report is recorded; `screen` is handed to
// exportVideo (the screen movie opened ahead, or nullptr).
ExportRun runExport(ExportRenderer& exporter, const RecordingProject& project, const ExportSettings& settings,
                    const std::filesystem::path& destination, const std::function<void(double)>& onProgress = {},
                    std::unique_ptr<media::PrefetchingFrameReader> screen = nullptr);

ExportSettings exportSettings(ExportSettings::Format format, int64_t fps);

using media::testing::runCommand;

// ffprobe's fields of the first video stream (codec_name, profile, codec_tag_string, width, ...).
std::map<std::string, std::string> probeVideo(const std::filesystem::path& movie);
// Presentation times of the key frames of the first video stream, in order.
std::vector<double> keyFrameTimes(const std::filesystem::path& movie);

}  // namespace tavix::testing
