// The timeline scrolled by script in a window of the edit page's timeline size (771 x 172) on the display's
// GL (llvmpipe under Xvfb): a 2-hour recording with 5,000 clicks, 24 zoom marks and 600 segments at
// 200 pt/s (1.44 million points of content), scrolled 40 pt a frame for 600 frames through the middle.
// Per frame it times the scene graph's synchronisation (where the ruler and the marker lane draw their
// visible stretch) plus its rendering; target: p95 <= 8 ms on 8 cores. It also counts the window's items for
// a 1-minute recording and for the 2-hour one, which must be equal. Run it in the test environment:
//   scripts/test-env build/bench/bench_TimelineScroll
//   scripts/test-env taskset -c 0,1 build/bench/bench_TimelineScroll    (2 cores)
// Counters carry the figures; times are milliseconds.
#include "BenchFolder.h"
#include "base/files/AtomicWrite.h"
#include "base/text/TextFormat.h"
#include "editor/EditorUIState.h"
#include "editor/InterfaceSetup.h"
#include "model/document/EditDocument.h"
#include "render/controller/PreviewController.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace tavix;

constexpr QSize kWindowSize{771, 172};
constexpr double kPxPerSec = 200;
constexpr int kFrames = 600;
constexpr double kStepPoints = 40;
constexpr double kStartSeconds = 3000;  // well inside the recording, among clicks and segments

struct Recording {
    double duration;
    int clicks;
    int marks;
    int segments;
};

// A package with `clicks` clicks in bursts across the recording, `marks` zoom marks in pairs and
// `segments` enabled segments of 4.5 s spread evenly, written as its edit document.
fs::path writeRecording(const std::string& name, const Recording& r) {
    const fs::path package = bench::benchFolder() / name;
    fs::create_directories(package);
    const std::string meta = text::formatText(
        R"({"version":1,"captureWidth":1920,"captureHeight":1080,"fps":60,"scaleFactor":1,"duration":%.3f,)"
        R"("cameraMode":"放大","createdAt":"2025-01-01T00:00:00Z"})",
        r.duration);
    std::vector<std::pair<double, std::string>> events;
    const double burstGap = r.duration / (r.clicks / 5.0 + 1);
    for (int i = 0; i < r.clicks; ++i) {
        const double t = (i / 5 + 1) * burstGap + (i % 5) * 0.35;  // bursts of five, a third of a second apart
        events.emplace_back(t, text::formatText(R"({"t":%.3f,"type":"click","x":0.4,"y":0.5,"button":"left"})", t));
    }
    for (int i = 0; i < r.marks; ++i) {
        const double t = (i / 2 + 0.5) * r.duration / (r.marks / 2.0) + (i % 2) * 3;
        events.emplace_back(t, text::formatText(R"({"t":%.3f,"type":"%s"})", t, i % 2 ? "zoomOut" : "zoomIn"));
    }
    std::ranges::sort(events, {}, &std::pair<double, std::string>::first);
    std::string lines;
    for (const auto& [t, line] : events) lines += line + "\n";
    if (!files::writeAtomically(package / "meta.json", meta) ||
        !files::writeAtomically(package / "events.jsonl", lines))
        std::abort();

    EditDocument document;
    auto& segments = document.segments.emplace();
    for (int i = 0; i < r.segments; ++i) {
        EditDocument::Segment segment;
        segment.id = "seg_" + std::to_string(i);
        segment.start = (i + 0.25) * r.duration / r.segments;
        segment.end = segment.start + 4.5;
        segment.isManual = i % 3 == 0;
        segments.push_back(segment);
    }
    if (!EditDocument::save(document, package)) std::abort();
    return package;
}

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "bench_TimelineScroll";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        prepareInterfaceGraphics();
        auto* made = new QGuiApplication(argc, argv);  // lives as long as the program
        applyInterfaceFont();
        return made;
    }();
    return *app;
}

void collectItems(QQuickItem* under, int& count) {
    for (QQuickItem* child : under->childItems()) {
        ++count;
        collectItems(child, count);
    }
}

// Sync and render times of the frames a window shows; the render loop may call from its own thread.
class FrameClock {
public:
    explicit FrameClock(QQuickWindow& window) {
        const auto stamp = [this](Clock::time_point& at) {
            std::lock_guard lock(mutex_);
            at = Clock::now();
        };
        QObject::connect(
            &window, &QQuickWindow::beforeSynchronizing, &window, [=, this] { stamp(syncStart_); },
            Qt::DirectConnection);
        QObject::connect(
            &window, &QQuickWindow::afterSynchronizing, &window, [=, this] { stamp(syncEnd_); }, Qt::DirectConnection);
        QObject::connect(
            &window, &QQuickWindow::beforeRendering, &window, [=, this] { stamp(renderStart_); }, Qt::DirectConnection);
        QObject::connect(
            &window, &QQuickWindow::afterRendering, &window, [=, this] { stamp(renderEnd_); }, Qt::DirectConnection);
        // Swapping is where llvmpipe rasterises what the frame recorded.
        QObject::connect(
            &window, &QQuickWindow::frameSwapped, &window,
            [this] {
                std::lock_guard lock(mutex_);
                frames_.push_back(
                    {ms(syncEnd_ - syncStart_) + ms(renderEnd_ - renderStart_), ms(Clock::now() - syncStart_)});
            },
            Qt::DirectConnection);
    }

    size_t frameCount() {
        std::lock_guard lock(mutex_);
        return frames_.size();
    }
    struct Frame {
        double syncAndRender;  // ms
        double throughSwap;    // ms from the start of the synchronisation to the swap's end
    };
    std::vector<Frame> takeFrames() {
        std::lock_guard lock(mutex_);
        return std::exchange(frames_, {});
    }

private:
    static double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

    std::mutex mutex_;
    Clock::time_point syncStart_, syncEnd_, renderStart_, renderEnd_;
    std::vector<Frame> frames_;
};

// A view in its own window of the timeline's size, with the clock on its frames.
struct ViewWindow {
    ViewWindow() { prepareInterfaceEngine(engine); }
    ~ViewWindow() { view.reset(); }

    void show(QQmlComponent& component, const QVariantMap& properties = {}) {
        view.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
        if (!view) {
            std::fprintf(stderr, "the view does not load: %s\n", qPrintable(component.errorString()));
            std::abort();
        }
        view->setParentItem(window.contentItem());
        view->setSize(kWindowSize);
        window.resize(kWindowSize);
        window.show();
        waitFrames(2);
    }
    void waitFrames(size_t count) {
        const size_t target = clock.frameCount() + count;
        window.update();
        while (clock.frameCount() < target) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (clock.frameCount() + 1 < target) window.update();
        }
    }
    int itemCount() {
        int count = 0;
        collectItems(window.contentItem(), count);
        return count;
    }

    QGuiApplication& app = application();  // before anything of Qt's
    QQmlEngine engine;
    QQuickWindow window;
    FrameClock clock{window};
    std::unique_ptr<QQuickItem> view;
};

// The timeline view on a recording at 200 pt/s.
struct TimelineWindow : ViewWindow {
    explicit TimelineWindow(const fs::path& package) {
        controller.open(package);
        ui.setPxPerSec(kPxPerSec);
        QQmlComponent component(&engine, QUrl("qrc:/qt/qml/Tavix/timeline/TimelineView.qml"));
        show(component, {{"preview", QVariant::fromValue(&controller)}, {"ui", QVariant::fromValue(&ui)}});
        scroll = view->findChild<QQuickItem*>("timelineScroll");
    }
    ~TimelineWindow() { view.reset(); }  // before the controller it shows

    PreviewController controller;
    EditorUIState ui;
    QQuickItem* scroll = nullptr;
};

double percentile(std::vector<double> values, double p) {
    std::ranges::sort(values);
    return values[std::min(values.size() - 1, size_t(p * (values.size() - 1) + 0.5))];
}

void reportFrames(benchmark::State& state, const std::vector<FrameClock::Frame>& frames) {
    std::vector<double> syncAndRender, throughSwap;
    for (const FrameClock::Frame& frame : frames) {
        syncAndRender.push_back(frame.syncAndRender);
        throughSwap.push_back(frame.throughSwap);
    }
    state.counters["frames"] = double(frames.size());
    state.counters["p50_ms"] = percentile(syncAndRender, 0.5);
    state.counters["p95_ms"] = percentile(syncAndRender, 0.95);
    state.counters["max_ms"] = percentile(syncAndRender, 1.0);
    state.counters["p95_swap_ms"] = percentile(throughSwap, 0.95);
}

bool hasDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY")) return true;
    state.SkipWithError("needs an X display: run it in scripts/test-env");
    return false;
}

void BM_ScrollTwoHourTimeline(benchmark::State& state) {
    if (!hasDisplay(state)) return;
    const fs::path shortOne = writeRecording("short.recording", {60, 10, 2, 5});
    const fs::path longOne = writeRecording("long.recording", {7200, 5000, 24, 600});
    int shortItems = 0;
    {
        TimelineWindow small(shortOne);
        shortItems = small.itemCount();
    }
    TimelineWindow timeline(longOne);
    const int longItems = timeline.itemCount();

    std::vector<FrameClock::Frame> frames;
    for (auto _ : state) {
        timeline.scroll->setProperty("contentX", kStartSeconds * kPxPerSec);
        timeline.waitFrames(3);
        timeline.clock.takeFrames();
        for (int frame = 0; frame < kFrames; ++frame) {
            timeline.scroll->setProperty("contentX", kStartSeconds * kPxPerSec + frame * kStepPoints);
            timeline.waitFrames(1);
        }
        frames = timeline.clock.takeFrames();
    }
    reportFrames(state, frames);
    state.counters["items_1min"] = shortItems;
    state.counters["items_2h"] = longItems;
    state.counters["content_pt"] = timeline.view->findChild<QQuickItem*>("trackContent")->width();
}
BENCHMARK(BM_ScrollTwoHourTimeline)->Iterations(1)->Unit(benchmark::kMillisecond);

// The floor to compare with: the same window filled by one rectangle that changes colour every frame.
void BM_RepaintPlainWindow(benchmark::State& state) {
    if (!hasDisplay(state)) return;
    ViewWindow plain;
    QQmlComponent component(&plain.engine);
    component.setData("import QtQuick\nRectangle { color: \"#101010\" }", QUrl());
    plain.show(component);
    std::vector<FrameClock::Frame> frames;
    for (auto _ : state) {
        plain.clock.takeFrames();
        for (int frame = 0; frame < kFrames; ++frame) {
            plain.view->setProperty("color", QColor(frame % 32, 16, 16));
            plain.waitFrames(1);
        }
        frames = plain.clock.takeFrames();
    }
    reportFrames(state, frames);
}
BENCHMARK(BM_RepaintPlainWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
