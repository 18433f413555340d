// The transport bar's scrubber in a real window (it needs a display: run it under scripts/test-env):
//   - 300 playhead moves over a strip of 600 segments and 5,000 clicks: each move redraws only the knob
//     (strip_paints must stay 0); move_frame_ms, the mean time from a seek to its frame on screen, against
//     strip_redraw_ms, the time of one frame that redraws the whole strip (a width change);
//   - a scrub of 50 pointer moves in 1 s over the player bench's 20 s 1920x1080 60 fps demo recording
//     (made once in build/bench-player): knob_misses counts moves whose next frame did not show the knob
//     where the move put it (target 0); settle_ms is the time from the last move until the player has the
//     picture of its time (target <= 200: the player abandons seeks overtaken by newer ones, abandoned).
// Counters carry the figures; times are milliseconds.
#include "editor/InterfaceSetup.h"
#include "editor/transport/ScrubberStrip.h"
#include "model/document/EditDocument.h"
#include "render/controller/PreviewController.h"
#include "render/player/MediaPlayer.h"
#include "BenchFolder.h"
#include "DemoRecording.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace tavix;

constexpr int kSegments = 600;
constexpr int kClicks = 5000;
constexpr int kPlayheadMoves = 300;
constexpr int kScrubMoves = 50;
constexpr double kScrubSeconds = 1.0;
constexpr int kFrameTimeoutMs = 2000;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "bench_scrubber";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        prepareInterfaceGraphics();
        auto* made = new QGuiApplication(argc, argv);
        applyInterfaceFont();
        return made;
    }();
    return *app;
}

// 600 hand-made segments (edit.json) and 5,000 clicks (events.jsonl) over 10 minutes.
fs::path denseRecording() {
    const fs::path package = bench::benchFolder() / "dense.recording";
    fs::create_directories(package);
    const double duration = 600;
    std::ofstream(package / "meta.json") << R"({"version":1,"captureWidth":1920,"captureHeight":1080,"fps":60,)"
                                         << R"("scaleFactor":1,"duration":)" << duration << "}";
    std::ofstream events(package / "events.jsonl");
    for (int i = 0; i < kClicks; ++i)
        events << R"({"t":)" << duration * (i + 0.5) / kClicks << R"(,"type":"click","x":0.5,"y":0.5})"
               << "\n";
    EditDocument document;
    document.segments.emplace();
    for (int i = 0; i < kSegments; ++i) {
        EditDocument::Segment segment;
        segment.id = "seg_" + std::to_string(i);
        segment.start = duration * i / kSegments;
        segment.end = segment.start + 0.6;
        segment.isManual = i % 2 == 0;
        document.segments->push_back(segment);
    }
    if (!EditDocument::save(document, package)) std::abort();
    return package;
}

// The scrubber with its transport model, 800 x 22 points, in a window of its own.
class ScrubberWindow {
public:
    explicit ScrubberWindow(PreviewController& controller) {
        application();
        prepareInterfaceEngine(engine_);
        QQmlComponent component(&engine_);
        component.setData(R"(
import QtQuick
import Tavix
import Tavix.Editor

Item {
    id: view
    required property PreviewController controller
    property color sky: EditorLook.sky
    property color amber: EditorLook.amber
    width: 800
    height: 22

    TransportModel {
        id: transport
        controller: view.controller
    }
    Scrubber {
        objectName: "scrubber"
        anchors.fill: parent
        view: view
        transport: transport
    }
})",
                          QUrl());
        root_ = qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{"controller", QVariant::fromValue(&controller)}}));
        if (!root_) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            std::abort();
        }
        window_.resize(800, 22);
        root_->setParentItem(window_.contentItem());
        QObject::connect(&window_, &QQuickWindow::frameSwapped, [this] { ++frames_; });
        window_.show();
        nextFrame();
        nextFrame();
    }
    ~ScrubberWindow() { delete root_; }

    QQuickItem* find(const char* name) { return root_->findChild<QQuickItem*>(name); }
    ScrubberStrip& strip() { return *qobject_cast<ScrubberStrip*>(find("scrubberStrip")); }
    QQuickWindow& window() { return window_; }
    QQuickItem& root() { return *root_; }

    // Lets Qt run until the window has shown one more frame.
    void nextFrame() {
        const int target = frames_ + 1;
        QElapsedTimer waited;
        waited.start();
        window_.requestUpdate();
        while (frames_ < target && waited.elapsed() < kFrameTimeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    void mouse(QEvent::Type type, double x) {
        const QPointF point(x, 11);
        QMouseEvent event(type, point, point, window_.mapToGlobal(point), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window_, &event);
    }

private:
    QQmlEngine engine_;
    QQuickWindow window_;
    QQuickItem* root_ = nullptr;
    int frames_ = 0;
};

void BM_PlayheadMovesOverADenseStrip(benchmark::State& state) {
    application();
    PreviewController controller;
    controller.open(denseRecording());
    ScrubberWindow scrubber(controller);
    for (auto _ : state) {
        const int paints = scrubber.strip().paintCount();
        const auto start = Clock::now();
        for (int i = 0; i < kPlayheadMoves; ++i) {
            controller.seek(controller.duration() * (i + 1) / (kPlayheadMoves + 1));
            scrubber.nextFrame();
        }
        state.counters["move_frame_ms"] = millisecondsSince(start) / kPlayheadMoves;
        state.counters["strip_paints"] = scrubber.strip().paintCount() - paints;

        const auto redraw = Clock::now();
        scrubber.root().setWidth(scrubber.root().width() == 800 ? 799 : 800);
        scrubber.nextFrame();
        state.counters["strip_redraw_ms"] = millisecondsSince(redraw);
    }
    state.counters["segments"] = double(controller.timeline().segments.size());
    state.counters["clicks"] = double(controller.project()->clicks.size());
}
BENCHMARK(BM_PlayheadMovesOverADenseStrip)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_Scrub50PointerMovesInOneSecond(benchmark::State& state) {
    application();
    PreviewController controller;
    controller.open(bench::demoRecording1080p());
    ScrubberWindow scrubber(controller);
    QQuickItem* knob = scrubber.find("scrubberKnob");
    const MediaPlayer* player = controller.player();
    if (!player || !player->videoOutput()) std::abort();
    player->videoOutput()->waitUntilSettled(30);
    const double width = scrubber.root().width();
    for (auto _ : state) {
        int knobMisses = 0;
        const auto start = Clock::now();
        // A drag from a sixth to five sixths of the way, a little unsteady.
        scrubber.mouse(QEvent::MouseButtonPress, width / 6);
        for (int i = 0; i < kScrubMoves; ++i) {
            const double x = width * (1.0 / 6 + (4.0 / 6) * i / (kScrubMoves - 1)) + ((i * 37) % 7 - 3) * 0.5;
            scrubber.mouse(QEvent::MouseMove, x);
            scrubber.nextFrame();
            const double expected = x - knob->width() / 2;
            if (std::abs(knob->x() - expected) > 0.01) ++knobMisses;
            std::this_thread::sleep_until(start + std::chrono::duration<double>(kScrubSeconds * (i + 1) / kScrubMoves));
        }
        const auto settling = Clock::now();
        const bool settled = player->videoOutput()->waitUntilSettled(30);
        state.counters["settle_ms"] = settled ? millisecondsSince(settling) : -1;
        scrubber.mouse(QEvent::MouseButtonRelease, width * 5 / 6);
        state.counters["knob_misses"] = knobMisses;
        state.counters["abandoned"] = player->videoOutput()->seekCounts().abandoned;
        state.counters["finished"] = player->videoOutput()->seekCounts().finished;
    }
}
BENCHMARK(BM_Scrub50PointerMovesInOneSecond)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
