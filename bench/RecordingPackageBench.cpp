// Loading and listing one-hour recordings.
//   BM_LoadOneHourProject: RecordingProject::load of a package whose events.jsonl holds ~450,000 lines
//     (~30 MB: 120 Hz moves plus clicks, keys, scrolls and marks). Targets: <= 1.0 s, <= 200 MB peak.
//   BM_RefreshFiftyPackagesCold / Warm: RecordingLibrary::refresh of 50 such packages with an empty
//     summary cache until every card holds its counts (read on the library's worker; listed_ms is the
//     part the calling, interface thread spends), and with a warm one (target <= 20 ms). The files are
//     in the page cache in both.
// Peak memory: run one benchmark alone (--benchmark_filter=Load) under /usr/bin/time -v, or read the
// peak_rss_MB counter (getrusage of the whole process, in MiB) against peak_rss_before_MB.
// The 50 packages share one events.jsonl through hard links, to spare 1.5 GB of disk; every refresh
// still reads each package's file.
#include "BenchFolder.h"
#include "SyntheticEvents.h"
#include "model/RecordedEventJson.h"
#include "model/RecordingMetaJson.h"
#include "model/RecordingProject.h"
#include "model/library/RecordingLibrary.h"
#include "base/log/Log.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tavix {
namespace {

constexpr int kEventLines = 450'000;
constexpr int kPackages = 50;

using bench::benchFolder;

// One hour of the benches' events.
void writeOneHourEvents(const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary);
    bench::SyntheticEvents events;
    for (int i = 0; i < kEventLines; ++i) out << encodeEventLine(events.next());
}

std::filesystem::path writePackage(const std::filesystem::path& folder, const std::string& name,
                                   const std::filesystem::path* sharedEvents) {
    const auto package = folder / name;
    std::filesystem::create_directories(package);
    RecordingMeta meta;
    meta.createdAt = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    meta.captureWidth = 2880, meta.captureHeight = 1800, meta.duration = 3600;
    std::ofstream(package / "meta.json") << recordingMetaFileText(meta);
    std::ofstream(package / "screen.mov") << std::string(4096, 'm');
    if (sharedEvents)
        std::filesystem::create_hard_link(*sharedEvents, package / "events.jsonl");
    else
        writeOneHourEvents(package / "events.jsonl");
    return package;
}

const std::filesystem::path& oneHourPackage() {
    static const std::filesystem::path package = writePackage(benchFolder(), "20240501-093000.recording", nullptr);
    return package;
}

const std::filesystem::path& fiftyPackageRoot() {
    static const std::filesystem::path root = [] {
        const auto folder = benchFolder() / "library";
        const auto events = oneHourPackage() / "events.jsonl";
        for (int i = 0; i < kPackages; ++i) writePackage(folder, "pkg" + std::to_string(i) + ".recording", &events);
        return folder;
    }();
    return root;
}

double peakMemoryMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void reportPeakMemory(benchmark::State& state) { state.counters["peak_rss_MB"] = peakMemoryMiB(); }

void BM_LoadOneHourProject(benchmark::State& state) {
    const auto& package = oneHourPackage();
    log::setMinimumLevel(log::Level::error);
    // Taken once, before the first load: the process itself plus generating the file.
    static const double peakBeforeAnyLoad = peakMemoryMiB();
    state.counters["peak_rss_before_MB"] = peakBeforeAnyLoad;
    size_t events = 0;
    for (auto _ : state) {
        auto project = RecordingProject::load(package);
        if (!project) state.SkipWithError(project.error().description.c_str());
        events = project ? project->events.size() : 0;
        benchmark::DoNotOptimize(project);
    }
    state.counters["events"] = double(events);
    state.counters["file_MB"] = double(std::filesystem::file_size(package / "events.jsonl")) / 1e6;
    reportPeakMemory(state);
}
BENCHMARK(BM_LoadOneHourProject)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The library hands its workers' counts over through the event loop.
void waitForCounts(const RecordingLibrary& library) {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)application;
    while (library.hasPendingDetails()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

std::unique_ptr<RecordingLibrary> libraryAt(const std::filesystem::path& root) {
    auto settingsFile = benchFolder() / "settings.ini";
    auto library = std::make_unique<RecordingLibrary>(
        std::make_unique<settings::SettingsStore>(QString::fromStdString(settingsFile.string())));
    library->setRoot(root);
    return library;
}

void BM_RefreshFiftyPackagesCold(benchmark::State& state) {
    const auto& root = fiftyPackageRoot();
    log::setMinimumLevel(log::Level::error);
    std::unique_ptr<RecordingLibrary> library;
    double listedSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        library = libraryAt(benchFolder() / "elsewhere");  // an empty root: setRoot scans nothing
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        library->setRoot(root);
        listedSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        waitForCounts(*library);
    }
    state.counters["items"] = double(library->items().size());
    state.counters["listed_ms"] = 1000 * listedSeconds / double(state.iterations());
    reportPeakMemory(state);
}
BENCHMARK(BM_RefreshFiftyPackagesCold)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RefreshFiftyPackagesWarm(benchmark::State& state) {
    log::setMinimumLevel(log::Level::error);
    const auto library = libraryAt(fiftyPackageRoot());
    waitForCounts(*library);
    for (auto _ : state) library->refresh();
    state.counters["items"] = double(library->items().size());
}
BENCHMARK(BM_RefreshFiftyPackagesWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavix
