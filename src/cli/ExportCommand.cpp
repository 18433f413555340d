// "--export <path>": renders a package into an MP4 file without a window, with the compositor's
// built-in picture, the standard inferred timeline and the override options.
// The main thread only waits for signals: the preparation (package, loading, compositor, effects) and
// the export each run on a thread of their own, so that Ctrl-C, SIGTERM and SIGHUP are heard at every
// stage, however long loading a large package takes.
#include "cli/Commands.h"
#include "cli/ExportOutputPath.h"
#include "cli/ExportOverrides.h"
#include "cli/ExportProgressTicker.h"
#include "cli/PackageRule.h"
#include "cli/ReportOutput.h"
#include "model/effects/StandardEffects.h"
#include "model/library/RecordingLibrary.h"
#include "base/concurrency/QuitSignals.h"
#include "base/log/Log.h"
#include "base/settings/SettingsStore.h"
#include "base/text/ByteCountText.h"
#include "base/text/TextFormat.h"
#include "platform/media/PrefetchingFrameReader.h"
#include "render/ExportDestination.h"
#include "render/ExportRenderer.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <expected>
#include <future>
#include <thread>

namespace tavix::cli {

namespace {

// How often the main thread looks up from the signal pipe to see whether the work has ended.
constexpr std::chrono::milliseconds kExportPoll{50};

// A process that ends because of a signal reports 128 + its number, as a shell does (Ctrl-C: 130).
int exitCodeAfter(int signal) { return 128 + signal; }

// Everything the export needs, made before it starts.
struct PreparedExport {
    std::shared_ptr<const RecordingProject> project;
    std::unique_ptr<ExportRenderer> exporter;
    std::unique_ptr<media::PrefetchingFrameReader> screen;  // opened ahead, or nullptr
    ExportSettings settings;
    std::filesystem::path output;
    double duration = 0;
};

// The package, its loading and checks, the compositor with the overrides and the camera track, and the
// header lines. A failure prints its message and gives the exit code. Reads, writes nothing.
std::expected<PreparedExport, int> prepareExport(const std::string& to, const Arguments& args) {
    const auto package = resolvePackage(args, RecordingLibrary::resolvedRoot(settings::SettingsStore()));
    if (!package) {
        printLine("找不到录制包");
        return std::unexpected(1);
    }
    // A place the export may not write is refused before the package is read.
    if (auto destination = checkDestination(exportOutputPath(to), *package); !destination) {
        printLine("✗ 导出失败：" + destination.error().description());
        return std::unexpected(1);
    }
    auto loaded = RecordingProject::load(*package);
    if (!loaded) {
        TAVIX_LOG("export", error, "cannot load %s: %s", package->c_str(), loaded.error().description.c_str());
        printLine("读取录制包失败：" + loaded.error().description);
        return std::unexpected(1);
    }
    PreparedExport prepared;
    prepared.project = std::make_shared<const RecordingProject>(std::move(*loaded));
    const RecordingProject& project = *prepared.project;
    // The file's frame rate comes from meta.json: a damaged one is refused before any work.
    if (auto fps = ExportRenderer::checkFrameRate(project.meta.fps); !fps) {
        printLine("✗ 导出失败：" + fps.error().description());
        return std::unexpected(1);
    }
    if (auto recording = ExportRenderer::checkRecording(project); !recording) {
        printLine("✗ 导出失败：" + recording.error().description());
        return std::unexpected(1);
    }

    // The screen movie's first frames are decoded while the compositor is made. Joined on every way out.
    std::jthread openingScreen(
        [&screen = prepared.screen, &project] { screen = ExportRenderer::openScreenAhead(project); });
    auto compositor = PreviewRenderer::createHeadless();
    if (!compositor) {
        printLine("OpenGL 初始化失败");
        return std::unexpected(1);
    }
    (*compositor)->loadForExport(prepared.project);
    prepared.duration = project.recordingDuration();

    prepared.exporter = ExportRenderer::create(std::move(*compositor));
    if (!prepared.exporter) {
        printLine("导出渲染器创建失败");
        return std::unexpected(1);
    }
    PreviewRenderer& renderer = prepared.exporter->renderer();
    RendererSettings settings = renderer.settings();
    const bool marksOnly = applyExportOverrides(args, settings);
    StandardEffects effects =
        standardEffects(project, settings.camera3D, settings.transitionEase,
                        marksOnly ? SegmentSource::zoomMarksOnly : SegmentSource::inferredTimeline);
    const std::vector<ZoomSegment>& segments = effects.segments;
    settings.cameraTrack = std::make_shared<const CameraTrack>(std::move(effects.track));
    renderer.setSettings(settings);    // rebuilds the cursor picture when "--cursor" changed its style
    renderer.ownContext()->release();  // the export thread draws with it from here on

    prepared.settings = ExportSettings{ExportSettings::Format::mp4, ExportSettings::Resolution::source,
                                       project.meta.fps, ExportSettings::kDefaultBppCoefficient};
    prepared.output = exportOutputPath(to);
    printLine(text::formatText("源  %s  %lld×%lld  %.2fs", package->filename().c_str(),
                               static_cast<long long>(project.meta.captureWidth),
                               static_cast<long long>(project.meta.captureHeight), prepared.duration));
    printLine(text::formatText("段  %zu 个效果段", segments.size()));
    printLine("出  " + prepared.output.string());
    printLine("");
    openingScreen.join();
    return prepared;
}

// Runs work on a thread of its own; meanwhile the main thread hands the quit signals to their callback.
template <class Work>
auto whileHearingSignals(QuitSignals* quitSignals, Work work) {
    auto done = std::async(std::launch::async, std::move(work));
    while (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        if (quitSignals)
            quitSignals->waitAndDispatch(kExportPoll);
        else
            done.wait();
    }
    return done.get();
}

}  // namespace

int runExport(const std::string& to, const Arguments& args) {
    // A file-size limit must surface as the writer's error; by default SIGXFSZ ends the process silently
    // and leaves the temporaries behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // Ctrl-C, SIGTERM and SIGHUP cancel the export. Before it starts nothing has been written, so the
    // process ends at once; once it runs, it stops at its next check and removes its files. The signals
    // are handed over on this thread, which alone sets and reads the two below.
    int quitSignal = 0;
    ExportRenderer* running = nullptr;
    auto quitSignals = QuitSignals::install([&](int signal) {
        if (quitSignal == 0) quitSignal = signal;
        if (running) {
            running->cancel();
            return;
        }
        printLine("\n✗ 导出失败：" + ExportError::cancelled().description());
        endProcess(exitCodeAfter(signal));
    });
    if (!quitSignals) TAVIX_LOG("export", error, "export not cancellable by signals: %s", quitSignals.error().c_str());
    QuitSignals* listening = quitSignals ? quitSignals->get() : nullptr;

    auto prepared = whileHearingSignals(listening, [&] { return prepareExport(to, args); });
    if (!prepared) return prepared.error();
    running = prepared->exporter.get();

    const auto started = std::chrono::steady_clock::now();
    ExportProgressTicker ticker;
    const auto result = whileHearingSignals(listening, [&] {
        return prepared->exporter->exportVideo(
            *prepared->project, prepared->settings, prepared->output,
            [&ticker](double fraction) {
                if (auto percent = ticker.report(fraction)) printLine(text::formatText("  %d%%", *percent));
            },
            std::move(prepared->screen));
    });
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!result) {
        printLine("\n✗ 导出失败：" + result.error().description());
        const bool interrupted = quitSignal != 0 && result.error().kind == ExportError::Kind::cancelled;
        return interrupted ? exitCodeAfter(quitSignal) : 1;
    }

    std::error_code error;
    const auto bytes = std::filesystem::file_size(prepared->output, error);
    const double duration = prepared->duration;
    printLine(text::formatText("\n✓ 导出完成\n  耗时 %.1fs（源时长 %.1fs，%.1f× 实时）\n  体积 %s", elapsed, duration,
                               duration / std::max(elapsed, 0.001),
                               text::fileSizeText(error ? 0 : static_cast<int64_t>(bytes)).c_str()));
    return 0;
}

}  // namespace tavix::cli
