/*
 * Builds and runs one export for a test and reads the result back with ffprobe. loadProject and
 * makeExporter report problems as nonfatal test failures and then return null, so callers must
 * check before use. runExport drives exportVideo on a separate thread and collects each progress
 * report.
 */
#include "render/support/ExportFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace tavix::testing {

namespace fs = std::filesystem;

std::shared_ptr<const RecordingProject> loadProject(const fs::path& package) {
    auto project = RecordingProject::load(package);
    if (!project) {
        ADD_FAILURE() << project.error().description;
        return nullptr;
    }
    return std::make_shared<const RecordingProject>(std::move(*project));
}

std::unique_ptr<ExportRenderer> makeExporter(std::shared_ptr<const RecordingProject> project,
                                             const std::function<void(RendererSettings&)>& adjust) {
    auto renderer = PreviewRenderer::createHeadless();
    if (!renderer) {
        ADD_FAILURE() << renderer.error().description << ": " << renderer.error().detail;
        return nullptr;
    }
    (*renderer)->loadForExport(std::move(project));
    if (adjust) {
        RendererSettings settings = (*renderer)->settings();
        adjust(settings);
        (*renderer)->setSettings(settings);
    }
    (*renderer)->ownContext()->release();
    return ExportRenderer::create(std::move(*renderer));
}

ExportRun runExport(ExportRenderer& exporter, const RecordingProject& project, const ExportSettings& settings,
                    const fs::path& destination, const std::function<void(double)>& onProgress,
                    std::unique_ptr<media::PrefetchingFrameReader> screen) {
    // Starts as a "not run" error until the worker assigns the real result.
    ExportRun run{std::unexpected(ExportError::platform("not run")), {}};
    std::thread worker([&] {
        run.result = exporter.exportVideo(
            project, settings, destination,
            [&](double fraction) {
                // Written only on the worker thread; the test thread reads progress only after
                // join, so no lock is needed.
                run.progress.push_back(fraction);
                if (onProgress) onProgress(fraction);
            },
            std::move(screen));
    });
    worker.join();
    return run;
}

ExportSettings exportSettings(ExportSettings::Format format, int64_t fps) {
    // Source resolution and the default bits-per-pixel coefficient; only format and fps vary.
    return ExportSettings{format, ExportSettings::Resolution::source, fps, ExportSettings::kDefaultBppCoefficient};
}

std::map<std::string, std::string> probeVideo(const fs::path& movie) {
    std::istringstream lines(
        runCommand("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                   "stream=codec_name,profile,codec_tag_string,width,height,r_frame_rate,"
                   "nb_read_frames,duration,color_space -of default=nw=1 '" +
                   movie.string() + "'"));
    std::map<std::string, std::string> fields;
    // Lines without '=' are skipped, and each line is split at its first '=', so a value may
    // itself contain '='. Because of -count_frames, nb_read_frames is a count of decoded frames.
    // The map is empty when ffprobe prints nothing.
    for (std::string line; std::getline(lines, line);)
        if (auto equals = line.find('='); equals != std::string::npos)
            fields[line.substr(0, equals)] = line.substr(equals + 1);
    return fields;
}

std::vector<double> keyFrameTimes(const fs::path& movie) {
    std::istringstream lines(
        runCommand("ffprobe -v error -select_streams v:0 -show_entries packet=pts_time,flags "
                   "-of csv=p=0 '" +
                   movie.string() + "'"));
    std::vector<double> times;
    for (std::string line; std::getline(lines, line);)
        if (auto comma = line.find(','); comma != std::string::npos && line.find('K', comma) != std::string::npos)
            times.push_back(std::strtod(line.c_str(), nullptr));
    // Packets arrive in decode order, which can differ from presentation order, so the times are
    // sorted.
    std::sort(times.begin(), times.end());
    return times;
}

}  // namespace tavix::testing
