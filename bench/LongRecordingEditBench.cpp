// One edit on a 24-hour recording, without a window: what the main thread runs for it in the editor (the
// controller, the shared segment list, the visible-segments filter of the zoom lane and the timeline model
// listening). The recording has a pointer move, a click and a release every 2.05 s (32,864 isolated clicks:
// as many inferred segments as a day can give) or every 1 s (86,400 clicks that fold into few segments), as
// bench/edit-document-flood makes it. Run it in the test environment:
//   scripts/test-env build/bench/bench_LongRecordingEditBench
// Cases, each the main thread's time for one user action:
//   followSpeedStep   a step of the "跟随速度" slider (undo snapshot, follow speed, camera rebuild)
//   segmentLevel      a segment's "强度" set and released (undo snapshot, the field, camera rebuild)
//   dragRelease       a block dragged by 10 moves and let go (one camera rebuild at the release)
//   cameraRebuild     rebuildCameraTrack alone
//   autosave          writing edit.json (the autosave's part on the main thread)
//   open/every/0      opening the recording again in a new editor (events, the edit.json the cases before
//                     saved, camera track); open/every/1 the first time (segments inferred from the clicks)
// Target: well under a second per action on an idle machine. Counters: segments and camera poses.
#include "BenchFolder.h"
#include "EventsPackage.h"
#include "base/text/TextFormat.h"
#include "editor/EditorUIState.h"
#include "editor/SegmentListModel.h"
#include "editor/inspector/UndoableBinding.h"
#include "editor/motion/FollowSpeedBinding.h"
#include "editor/timeline/SegmentDrag.h"
#include "editor/timeline/TimelineModel.h"
#include "editor/timeline/VisibleSegments.h"
#include "model/document/EditDocument.h"
#include "render/controller/OneShotTimer.h"
#include "render/controller/PreviewController.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace tavix;
namespace fs = std::filesystem;

constexpr double kDuration = 86400;
constexpr double kPxPerSec = 100;
constexpr double kViewWidth = 1280;

// The package of a day with an isolated click every `every` seconds at a random place.
fs::path writePackage(double every) {
    const fs::path package = bench::benchFolder() / text::formatText("day-every-%.2f.recording", every);
    if (fs::exists(package / "meta.json")) return package;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> place(0.1, 0.9);
    std::string lines;
    for (long i = 0;; ++i) {
        const double t = 0.5 + double(i) * every;
        if (t >= kDuration) break;
        const double x = place(rng), y = place(rng);
        lines += text::formatText(R"({"t":%.3f,"type":"move","x":%.4f,"y":%.4f})"
                                  "\n",
                                  t - 0.2, x, y);
        lines += text::formatText(R"({"t":%.3f,"type":"click","x":%.4f,"y":%.4f,"button":"left","clickCount":1})"
                                  "\n",
                                  t, x, y);
        lines += text::formatText(R"({"t":%.3f,"type":"up","x":%.4f,"y":%.4f,"button":"left"})"
                                  "\n",
                                  t + 0.08, x, y);
    }
    bench::writeEventsPackage(package, kDuration, lines);
    return package;
}

// A timer that never fires: the autosave and the slider's pacing wait for ever, so each case times only
// its own action.
class NeverFires final : public OneShotTimer {
public:
    void start(double, std::function<void()>) override {}
    void stop() override {}
    bool isActive() const override { return false; }
};

// The editor over one recording: the controller and the views' models that follow its timeline.
struct Editor {
    double now = 0;  // the undo clock: every action is a new undo step
    std::unique_ptr<PreviewController> controller;
    EditorUIState ui;
    std::unique_ptr<SegmentListModel> segments;
    VisibleSegments visible;
    TimelineModel timeline;
    SegmentDrag drag;

    explicit Editor(const fs::path& package) {
        PreviewController::Services services;
        services.rendererAvailable = [] { return true; };
        services.makeTimer = [] { return std::make_unique<NeverFires>(); };
        services.monotonicNow = [this] { return now; };
        services.refusesRecordingsWithoutPicture = false;
        controller = std::make_unique<PreviewController>(std::move(services));
        controller->open(package);
        if (controller->timeline().segments.empty()) std::abort();
        ui.setPxPerSec(kPxPerSec);
        timeline.setController(controller.get());
        timeline.setUi(&ui);
        segments = std::make_unique<SegmentListModel>(*controller);
        visible.setSegments(segments.get());
        visible.setPxPerSec(kPxPerSec);
        const double middle = kDuration / 2 * kPxPerSec;
        visible.setLeft(middle);
        visible.setRight(middle + kViewWidth);
        drag.setController(controller.get());
        drag.setUi(&ui);
        QObject::connect(&drag, &SegmentDrag::dragChanged, &visible, [this] { visible.setKeptID(drag.dragID()); });
    }

    // A segment in the middle of the recording.
    const ZoomSegment& middleSegment() const {
        const auto& all = controller->timeline().segments;
        for (const ZoomSegment& s : all)
            if (s.start >= kDuration / 2) return s;
        return all.back();
    }
};

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "bench_LongRecordingEditBench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// One editor per recording for the whole program: opening a day takes seconds.
Editor& editorFor(double every) {
    application();
    static std::map<double, std::unique_ptr<Editor>> editors;
    auto& editor = editors[every];
    if (!editor) editor = std::make_unique<Editor>(writePackage(every));
    return *editor;
}

double everyOf(const benchmark::State& state) { return double(state.range(0)) / 100; }

void countersOf(benchmark::State& state, const Editor& editor) {
    state.counters["segments"] = double(editor.controller->timeline().segments.size());
    const RendererState* renderer = editor.controller->renderer();
    state.counters["poses"] =
        renderer && renderer->settings().cameraTrack ? double(renderer->settings().cameraTrack->samples.size()) : 0;
}

void BM_FollowSpeedStep(benchmark::State& state) {
    Editor& editor = editorFor(everyOf(state));
    FollowSpeedBinding inner(std::make_unique<NeverFires>());
    inner.setController(editor.controller.get());
    UndoableBinding slider(inner);
    double speed = 0.45;
    for (auto _ : state) {
        editor.now += 1;
        speed = speed < 1.2 ? speed + 0.05 : 0.45;
        slider.set(speed);
    }
    countersOf(state, editor);
}

void BM_SegmentLevel(benchmark::State& state) {
    Editor& editor = editorFor(everyOf(state));
    const std::string id = editor.middleSegment().id;
    double level = 2;
    for (auto _ : state) {
        editor.now += 1;
        level = level < 3 ? level + 0.1 : 1.5;
        editor.controller->updateSegment(id, PreviewController::SegmentField::level, level);
        editor.controller->scheduleSave();
        editor.controller->rebuildCameraTrack();  // the slider's release
    }
    countersOf(state, editor);
}

void BM_DragRelease(benchmark::State& state) {
    Editor& editor = editorFor(everyOf(state));
    const ZoomSegment target = editor.middleSegment();
    const QString id = QString::fromStdString(target.id);
    const double pressX = target.start * kPxPerSec + 5;
    int direction = 1;
    for (auto _ : state) {
        editor.now += 1;
        editor.drag.press(id, SegmentDrag::Move, pressX, 10);
        for (int k = 1; k <= 10; ++k) editor.drag.pointerMoved(pressX + direction * k, 10, false);
        editor.drag.release();
        direction = -direction;
    }
    countersOf(state, editor);
}

void BM_CameraRebuild(benchmark::State& state) {
    Editor& editor = editorFor(everyOf(state));
    for (auto _ : state) editor.controller->rebuildCameraTrack();
    countersOf(state, editor);
}

void BM_Autosave(benchmark::State& state) {
    Editor& editor = editorFor(everyOf(state));
    for (auto _ : state) editor.controller->save();
    countersOf(state, editor);
}

// Opening the recording in a new editor; range(1): 1 without edit.json (its segments inferred from the
// clicks), 0 again with the one the cases before saved.
void BM_Open(benchmark::State& state) {
    const fs::path package = writePackage(everyOf(state));
    for (auto _ : state) {
        if (state.range(1)) {
            state.PauseTiming();
            fs::remove(package / EditDocument::kFileName);
            state.ResumeTiming();
        }
        Editor opened(package);
    }
}

// Every 2.05 s and every 1 s, as hundredths of a second.
void everyArgs(benchmark::internal::Benchmark* b) {
    b->Arg(205)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
}
BENCHMARK(BM_FollowSpeedStep)->Apply(everyArgs);
BENCHMARK(BM_SegmentLevel)->Apply(everyArgs);
BENCHMARK(BM_DragRelease)->Apply(everyArgs);
BENCHMARK(BM_CameraRebuild)->Apply(everyArgs);
BENCHMARK(BM_Autosave)->Apply(everyArgs);
BENCHMARK(BM_Open)
    ->ArgsProduct({{205, 100}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace
