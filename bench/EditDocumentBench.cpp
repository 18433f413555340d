// The edit document of long recordings, as the editor reads and writes it: the segments that isolated
// clicks give (8 hours with one every 2.3 s: 12,522 segments; 24 hours with one every 2.05 s, about as dense
// as inference makes segments: 32,863), and the largest document a 24-hour recording takes (its limit of
// segments, each at its longest, with every waypoint a hand-made file may hold: 55,474 segments and
// 10,000 waypoints).
//   BM_LoadDocument: EditDocument::load with the recording's limits (read, decode, count), as opening does;
//   BM_SaveDocument: EditDocument::save, as every autosave does;
//   BM_SnapshotDocument: the segments of the timeline turned into a document, as every undo snapshot and
//     every save does first.
// Counters: segments, file_MB, and peak_rss_MB (getrusage of the whole process, in MiB; run one case alone,
// --benchmark_filter=Load.*24h, for the peak of that case).
#include "BenchFolder.h"
#include "model/RecordingProject.h"
#include "model/document/EditDocument.h"
#include "model/effects/SegmentInference.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tavix {
namespace {

RecordedEvent click(double t, double x, double y) {
    RecordedEvent e;
    e.type = RecordedEvent::Kind::click;
    e.t = t;
    e.x = x;
    e.y = y;
    return e;
}

// A recording of `hours` with an isolated click every `every` seconds, spread over the picture.
RecordingProject clickedRecording(double hours, double every) {
    RecordingProject project;
    project.meta.duration = hours * 3600;
    for (long i = 0; 0.5 + i * every < *project.meta.duration; ++i) {
        const double t = 0.5 + i * every;
        project.events.push_back(click(t, 0.1 + 0.8 * (i % 97) / 97.0, 0.1 + 0.8 * (i % 89) / 89.0));
    }
    project.clicks = project.events;
    return project;
}

struct Case {
    EditDocument document;
    EditDocument::Limits limits;
};

Case inferredCase(double hours, double every) {
    const RecordingProject project = clickedRecording(hours, every);
    Case c{EditDocument{}, EditDocument::Limits::forRecording(project)};
    c.document.segments.emplace();
    for (const ZoomSegment& segment : buildTimeline(project, Sensitivity::standard, true))
        c.document.segments->push_back(EditDocument::makeSegmentDoc(segment));
    return c;
}

// As many segments and waypoints as the document of a 24-hour recording with a click every second may hold,
// every number at its longest.
Case largestCase() {
    const RecordingProject project = clickedRecording(24, 1);
    Case c{EditDocument{}, EditDocument::Limits::forRecording(project)};
    const double longest = 0.12345678901234568;
    c.document.segments.emplace();
    for (size_t i = 0; i < c.limits.segments; ++i) {
        EditDocument::Segment segment;
        segment.id = "dup_1734567890123-" + std::to_string(i);
        segment.start = 1000 + i * 1.0000000000000002;
        segment.end = segment.start + longest;
        segment.sourceClickTime = segment.start + longest;
        segment.focusX = segment.focusY = segment.motionBlur = longest;
        segment.level = 1 + longest;
        if (i == 0) segment.waypoints.assign(c.limits.waypoints, {segment.start + longest, longest, longest});
        c.document.segments->push_back(std::move(segment));
    }
    return c;
}

const Case& caseNamed(int which) {
    static const Case eightHours = inferredCase(8, 2.3);
    static const Case dayOfClicks = inferredCase(24, 2.05);
    static const Case largest = largestCase();
    return which == 0 ? eightHours : which == 1 ? dayOfClicks : largest;
}

const char* caseLabel(int which) {
    return which == 0 ? "8h, a click every 2.3 s" : which == 1 ? "24h, a click every 2.05 s" : "24h, its limits";
}

double peakRssMiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

void countersOf(benchmark::State& state, const Case& c, const std::filesystem::path& file) {
    state.SetLabel(caseLabel(int(state.range(0))));
    state.counters["segments"] = double(c.document.segments->size());
    state.counters["file_MB"] = double(std::filesystem::file_size(file)) / 1e6;
    state.counters["peak_rss_MB"] = peakRssMiB();
}

void BM_LoadDocument(benchmark::State& state) {
    const Case& c = caseNamed(int(state.range(0)));
    const bench::BenchFolder folder;
    if (!EditDocument::save(c.document, folder.path())) state.SkipWithError("cannot save");
    for (auto _ : state) {
        EditDocument::LoadResult result = EditDocument::load(folder.path(), c.limits);
        if (!std::holds_alternative<EditDocument::Loaded>(result)) state.SkipWithError("not taken");
        benchmark::DoNotOptimize(result);
    }
    countersOf(state, c, folder.path() / EditDocument::kFileName);
}
BENCHMARK(BM_LoadDocument)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_SaveDocument(benchmark::State& state) {
    const Case& c = caseNamed(int(state.range(0)));
    const bench::BenchFolder folder;
    for (auto _ : state)
        if (!EditDocument::save(c.document, folder.path())) state.SkipWithError("cannot save");
    countersOf(state, c, folder.path() / EditDocument::kFileName);
}
BENCHMARK(BM_SaveDocument)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_SnapshotDocument(benchmark::State& state) {
    const Case& c = caseNamed(int(state.range(0)));
    std::vector<ZoomSegment> timeline;
    for (const EditDocument::Segment& segment : *c.document.segments)
        timeline.push_back(EditDocument::makeZoomSegment(segment));
    for (auto _ : state) {
        EditDocument document;
        document.segments.emplace();
        document.segments->reserve(timeline.size());
        for (const ZoomSegment& segment : timeline) document.segments->push_back(EditDocument::makeSegmentDoc(segment));
        benchmark::DoNotOptimize(document);
    }
    state.SetLabel(caseLabel(int(state.range(0))));
    state.counters["segments"] = double(timeline.size());
}
BENCHMARK(BM_SnapshotDocument)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavix
