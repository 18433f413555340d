// The camera chain on a one-hour recording, as the editor rebuilds it on every segment or camera-setting
// change: 216,002 poses, about 600 segments, 432,000 pointer moves and 3,000 clicks; and the follow-speed
// slider on its first half hour: one rebuild, and a whole drag through the slider's binding.
#include "BenchFolder.h"
#include "base/text/TextFormat.h"
#include "editor/inspector/UndoableBinding.h"
#include "editor/motion/FollowSpeedBinding.h"
#include "model/document/EditDocument.h"
#include "model/effects/CameraPath.h"
#include "model/effects/CursorTrack.h"
#include "model/effects/SegmentInference.h"
#include "render/controller/OneShotTimer.h"
#include "render/controller/PreviewController.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>

namespace tavix {
namespace {

constexpr double kDuration = 3600;

RecordedEvent event(RecordedEvent::Kind kind, double t, double x, double y) {
    RecordedEvent e;
    e.type = kind;
    e.t = t;
    e.x = x;
    e.y = y;
    return e;
}

// Every 6 s a burst of five clicks around one point (two of them rapid follow-ups), which infers one
// segment; the pointer glides between the bursts at 120 Hz. Every 180 s a marked zoom with a waypoint.
RecordingProject oneHourRecording() {
    using Kind = RecordedEvent::Kind;
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> place(0.1, 0.9), jitter(-0.02, 0.02);
    RecordingProject p;
    p.meta.duration = kDuration;
    double x = 0.5, y = 0.5;
    for (int burst = 0; burst < 600; ++burst) {
        double start = burst * 6.0;
        double nx = place(rng), ny = place(rng);
        for (int k = 0; k < 720; ++k) {
            double t = start + k / 120.0;
            double f = std::min(k / 120.0, 1.0);
            f = f * f * (3 - 2 * f);
            p.events.push_back(event(Kind::move, t, x + (nx - x) * f + jitter(rng) * 0.1, y + (ny - y) * f));
        }
        x = nx;
        y = ny;
        for (double offset : {1.2, 1.5, 2.2, 2.5, 3.2})
            p.events.push_back(event(Kind::click, start + offset, x + jitter(rng), y + jitter(rng)));
        if (burst % 30 == 15) {
            p.events.push_back(event(Kind::zoomIn, start + 1.1, x, y));
            p.events.push_back(event(Kind::zoomIn, start + 3.0, x + 0.1, y));
            p.events.push_back(event(Kind::zoomOut, start + 4.5, x, y));
        }
        if (burst % 10 == 0) {
            RecordedEvent app;
            app.type = Kind::appChange;
            app.t = start + 0.5;
            p.events.push_back(app);
        }
    }
    std::stable_sort(p.events.begin(), p.events.end(), [](const auto& a, const auto& b) { return a.t < b.t; });
    for (const RecordedEvent& e : p.events) {
        if (e.type == Kind::click) p.clicks.push_back(e);
        if (e.type == Kind::appChange) p.appChanges.push_back(e);
    }
    return p;
}

struct Input {
    RecordingProject project = oneHourRecording();
    CursorTrack cursor{project};
    std::vector<ZoomSegment> timeline = buildTimeline(project, Sensitivity::standard, true);
};

const Input& input() {
    static const Input in;
    return in;
}

void reportSize(benchmark::State& state, const CameraTrack& track) {
    state.counters["poses"] = static_cast<double>(track.samples.size());
    state.counters["segments"] = static_cast<double>(input().timeline.size());
    state.counters["events"] = static_cast<double>(input().project.events.size());
    state.counters["clicks"] = static_cast<double>(input().project.clicks.size());
}

// What the editor runs on every change of a segment or a camera setting.
void BM_CameraTrackRebuild(benchmark::State& state, bool use3D) {
    const Input& in = input();
    Camera3DSettings camera;
    camera.enabled = use3D;
    CameraTrack track;
    for (auto _ : state) {
        track = buildCameraPath(in.timeline, in.cursor, kDuration, camera, CameraEase::smooth);
        benchmark::DoNotOptimize(track.samples.data());
    }
    reportSize(state, track);
}
BENCHMARK_CAPTURE(BM_CameraTrackRebuild, flat, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CameraTrackRebuild, perspective, true)->Unit(benchmark::kMillisecond);

// The follow-speed slider rebuilds the camera path on every move of a drag: one rebuild on the first 30
// minutes with 200 segments. Above 8 ms a move would miss frames and the rebuilds would need coalescing.
void BM_FollowSpeedRebuild(benchmark::State& state) {
    constexpr double kHalfHour = 1800;
    constexpr size_t kSegments = 200;
    const Input& in = input();
    std::vector<ZoomSegment> timeline;
    for (const ZoomSegment& s : in.timeline)
        if (s.end <= kHalfHour && timeline.size() < kSegments) timeline.push_back(s);
    CameraTrack track;
    double speed = 0.45;
    for (auto _ : state) {
        for (ZoomSegment& s : timeline) s.followSpeed = speed;
        track = buildCameraPath(timeline, in.cursor, kHalfHour, Camera3DSettings{}, CameraEase::smooth);
        benchmark::DoNotOptimize(track.samples.data());
        speed = speed < 1.2 ? speed + 0.05 : 0.45;
    }
    state.counters["poses"] = static_cast<double>(track.samples.size());
    state.counters["segments"] = static_cast<double>(timeline.size());
}
BENCHMARK(BM_FollowSpeedRebuild)->Unit(benchmark::kMillisecond);

// The first half hour as a package: its pointer moves and clicks, and the 200 segments above in edit.json.
std::filesystem::path writeHalfHourPackage(const std::filesystem::path& folder) {
    constexpr double kHalfHour = 1800;
    constexpr size_t kSegments = 200;
    const std::filesystem::path package = folder / "half-hour.recording";
    std::filesystem::create_directories(package);
    std::ofstream(package / "meta.json") << text::formatText(
        R"({"version":1,"captureWidth":1920,"captureHeight":1080,"fps":60,"scaleFactor":1,)"
        R"("duration":%.3f,"cameraMode":"放大","createdAt":"2025-01-01T00:00:00Z"})",
        kHalfHour);
    std::ofstream events(package / "events.jsonl");
    for (const RecordedEvent& e : input().project.events) {
        if (e.t > kHalfHour) break;
        if (e.type == RecordedEvent::Kind::move)
            events << text::formatText(R"({"t":%.4f,"type":"move","x":%.5f,"y":%.5f})", e.t, e.x.value_or(0),
                                       e.y.value_or(0))
                   << '\n';
        else if (e.type == RecordedEvent::Kind::click)
            events << text::formatText(R"({"t":%.4f,"type":"click","x":%.5f,"y":%.5f,"button":"left"})", e.t,
                                       e.x.value_or(0), e.y.value_or(0))
                   << '\n';
    }
    EditDocument document;
    auto& segments = document.segments.emplace();
    for (const ZoomSegment& s : input().timeline)
        if (s.end <= kHalfHour && segments.size() < kSegments) segments.push_back(EditDocument::makeSegmentDoc(s));
    if (!events || !EditDocument::save(document, package)) std::abort();
    return package;
}

// A timer on the drag's own clock, which the benchmark moves on: a timer that falls due on the way fires at
// its deadline, as the event loop's would.
class DragClockTimer final : public OneShotTimer {
public:
    explicit DragClockTimer(double& now) : now_(now) {}
    void start(double seconds, std::function<void()> fired) override {
        deadline_ = now_ + seconds;
        fired_ = std::move(fired);
    }
    void stop() override { fired_ = nullptr; }
    bool isActive() const override { return fired_ != nullptr; }
    void runUntil(double until) {
        while (fired_ && deadline_ <= until) {
            now_ = deadline_;
            std::function<void()> fired = std::move(fired_);
            fired_ = nullptr;
            fired();
        }
        now_ = until;
    }

private:
    double& now_;
    double deadline_ = 0;
    std::function<void()> fired_;
};

// A never-running timer: every move rebuilds, as the slider did before its rebuilds were paced.
class NoPacing final : public OneShotTimer {
public:
    void start(double, std::function<void()>) override {}
    void stop() override {}
    bool isActive() const override { return false; }
};

// One second of dragging "跟随速度" from 0.45 to 1.2 with a 125 Hz mouse, through the slider's undoable
// binding on the real controller. The main thread's time per 60 Hz display frame is what decides whether
// the drag stays smooth: it must stay under a frame (16.7 ms). Counters: rebuilds per drag and per frame.
void BM_FollowSpeedDrag(benchmark::State& state, bool paced) {
    constexpr double kMoveRate = 125;
    constexpr double kFrameRate = 60;
    constexpr int kMoves = 125;
    static int argc = 1;
    static char name[] = "bench_CameraPathBench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    bench::BenchFolder folder;
    double now = 0;
    PreviewController::Services services;
    services.rendererAvailable = [] { return true; };
    services.makeTimer = [&now] { return std::make_unique<DragClockTimer>(now); };  // the autosave waits
    PreviewController controller(std::move(services));
    controller.open(writeHalfHourPackage(folder.path()));
    if (controller.timeline().segments.empty()) std::abort();

    auto frameTimer = paced ? std::unique_ptr<OneShotTimer>(std::make_unique<DragClockTimer>(now))
                            : std::unique_ptr<OneShotTimer>(std::make_unique<NoPacing>());
    auto* pacing = dynamic_cast<DragClockTimer*>(frameTimer.get());
    FollowSpeedBinding inner(std::move(frameTimer));
    inner.setController(&controller);
    UndoableBinding slider(inner);
    int64_t rebuilds = 0;
    QObject::connect(&controller, &PreviewController::timelineChanged, [&] { ++rebuilds; });

    int64_t drags = 0;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int k = 0; k < kMoves; ++k) {
            const double next = now + 1 / kMoveRate;
            if (pacing)
                pacing->runUntil(next);
            else
                now = next;
            slider.set(0.45 + 0.75 * (k + 1) / kMoves);
        }
        if (pacing) pacing->runUntil(now + 1);  // the drag has ended: the owed rebuild falls due
        ++drags;
    }
    const double spentMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    const double frames = double(drags) * kMoves / kMoveRate * kFrameRate;
    state.counters["rebuilds/drag"] = double(rebuilds) / double(drags);
    state.counters["rebuilds/frame"] = double(rebuilds) / frames;
    state.counters["ms/frame"] = spentMs / frames;
}
BENCHMARK_CAPTURE(BM_FollowSpeedDrag, everyMove, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FollowSpeedDrag, pacedPerFrame, true)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole chain from the recording: segment inference first, then the camera track.
void BM_FullChain(benchmark::State& state) {
    const Input& in = input();
    CameraTrack track;
    for (auto _ : state) {
        auto timeline = buildTimeline(in.project, Sensitivity::standard, true);
        track = buildCameraPath(timeline, in.cursor, kDuration, Camera3DSettings{}, CameraEase::smooth);
        benchmark::DoNotOptimize(track.samples.data());
    }
    reportSize(state, track);
}
BENCHMARK(BM_FullChain)->Unit(benchmark::kMillisecond);

void BM_CursorTrackBuild(benchmark::State& state) {
    for (auto _ : state) {
        CursorTrack track(input().project);
        benchmark::DoNotOptimize(track.samples().data());
    }
}
BENCHMARK(BM_CursorTrackBuild)->Unit(benchmark::kMillisecond);

// One smoothed lookup; the track's size must not show in its cost.
void BM_CursorPosition(benchmark::State& state) {
    const CursorTrack& cursor = input().cursor;
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cursor.position(t, 0.75, 0.14));
        t += 0.37;
        if (t > kDuration) t -= kDuration;
    }
}
BENCHMARK(BM_CursorPosition);

}  // namespace
}  // namespace tavix
