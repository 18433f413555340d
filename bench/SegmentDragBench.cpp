// Dragging a segment block on a 2-hour recording with 5,000 clicks and 600 segments at 200 pt/s, without a
// window: each pointer move runs what the main thread does for it (the drag controller, setSegmentRange,
// the shared segment list's one changed row, the visible-segments filter and the timeline model). Target:
// at most 2 ms per move on 8 cores; no camera rebuild before the release. Run it in the test environment:
//   scripts/test-env build/bench/bench_SegmentDragBench
// The release (one camera rebuild) is left out of the times. Counter: the drags of 100 moves run.
#include "BenchFolder.h"
#include "EventsPackage.h"
#include "base/text/TextFormat.h"
#include "editor/EditorUIState.h"
#include "editor/SegmentListModel.h"
#include "editor/timeline/SegmentDrag.h"
#include "editor/timeline/TimelineModel.h"
#include "editor/timeline/VisibleSegments.h"
#include "model/document/EditDocument.h"
#include "render/controller/PreviewController.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using namespace tavix;
namespace fs = std::filesystem;

constexpr double kDuration = 7200;
constexpr int kClicks = 5000;
constexpr int kSegments = 600;
constexpr double kPxPerSec = 200;
constexpr int kMovesPerDrag = 100;

fs::path writePackage(const fs::path& folder) {
    const fs::path package = folder / "long.recording";
    std::string lines;
    for (int i = 0; i < kClicks; ++i)
        lines += text::formatText(R"({"t":%.3f,"type":"click","x":0.4,"y":0.5,"button":"left"})"
                                  "\n",
                                  (i + 0.5) * kDuration / kClicks);
    bench::writeEventsPackage(package, kDuration, lines);
    EditDocument document;
    auto& segments = document.segments.emplace();
    for (int i = 0; i < kSegments; ++i) {
        EditDocument::Segment segment;
        segment.id = "seg_" + std::to_string(i);
        segment.start = (i + 0.25) * kDuration / kSegments;
        segment.end = segment.start + 4.5;
        segments.push_back(segment);
    }
    if (!EditDocument::save(document, package)) std::abort();
    return package;
}

void BM_DragMove(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "bench_SegmentDragBench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    bench::BenchFolder folder;
    PreviewController controller;
    controller.open(writePackage(folder.path()));
    EditorUIState ui;
    ui.setPxPerSec(kPxPerSec);
    TimelineModel timeline;
    timeline.setController(&controller);
    timeline.setUi(&ui);
    SegmentListModel segments(controller);
    VisibleSegments visible;
    visible.setSegments(&segments);
    visible.setPxPerSec(kPxPerSec);
    SegmentDrag drag;
    drag.setController(&controller);
    drag.setUi(&ui);
    QObject::connect(&drag, &SegmentDrag::dragChanged, &visible, [&] { visible.setKeptID(drag.dragID()); });
    const ZoomSegment target = controller.timeline().segments[kSegments / 2];
    const double pressX = target.start * kPxPerSec + 50;
    visible.setLeft(pressX - 400);  // a view of 800 pt around the block
    visible.setRight(pressX + 400);

    int64_t drags = 0;
    int moves = 0;
    for (auto _ : state) {
        if (moves == 0) drag.press(QString::fromStdString(target.id), SegmentDrag::Move, pressX, 10);
        ++moves;
        drag.pointerMoved(pressX + (moves % 2 ? 1.0 : -1.0) * moves, 10, false);
        if (moves == kMovesPerDrag) {
            state.PauseTiming();
            drag.release();
            ++drags;
            moves = 0;
            state.ResumeTiming();
        }
    }
    state.counters["drags"] = double(drags);
}
BENCHMARK(BM_DragMove)->Unit(benchmark::kMillisecond)->Iterations(1000);

}  // namespace
