// The live preview playing a recording in a real window, as the editor shows it: run by bench/preview-fps
// inside scripts/test-env (Xvfb, Mesa llvmpipe, PulseAudio with a null sink).
//
//   bench_PreviewFps PACKAGE [SECONDS] [WxH]
//
// Opens PACKAGE in an editor controller, turns the frame style and motion blur on, shows the preview at WxH
// (default 960x540), seeks to 0, waits for the first picture, starts playing and measures SECONDS (default
// 10) from the moment the playhead moves (the player's clock waits until its sound is heard: on the test
// desktop's null sink that may take a second or more after play). Prints the frames drawn against the 60 a
// second asked for, the frame-time percentiles (from one shown frame to the next), the frames that showed a
// video picture older than 1/30 s, ticks against drawn frames, the processor time per drawn frame (the main
// thread's and the whole process's: llvmpipe's threads, the decoder, the mixer) and how the main thread's
// time per frame splits between the preview item's own drawing and the rest of the window's frame.
#include "editor/InterfaceSetup.h"
#include "render/controller/PreviewController.h"
#include "render/player/MediaPlayer.h"
#include "render/player/PlayerVideoOutput.h"
#include "render/ui/PreviewHarness.h"

#include <QGuiApplication>
#include <QQuickWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <time.h>

namespace tavix {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kRate = 60;                // frames a second the preview asks for
constexpr double kStaleSeconds = 1.0 / 30;  // a picture older than this on a frame counts as stale
constexpr int kFirstPictureTimeoutMs = 60000;

struct Options {
    std::string package;
    double seconds = 10;
    QSize size{960, 540};
};

Options parse(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_PreviewFps PACKAGE [SECONDS] [WxH]\n");
        std::exit(2);
    }
    Options options;
    options.package = argv[1];
    if (argc > 2) options.seconds = std::strtod(argv[2], nullptr);
    int width = 0, height = 0;
    if (argc > 3 && std::sscanf(argv[3], "%dx%d", &width, &height) == 2) options.size = QSize(width, height);
    if (!(options.seconds > 0) || options.size.isEmpty()) {
        std::fprintf(stderr, "bench_PreviewFps: SECONDS must be positive and WxH a size\n");
        std::exit(2);
    }
    return options;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5));
    return values[index];
}

// Processor time of the calling thread, and of the whole process, in seconds.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

int run(const Options& options) {
    PreviewController controller;
    if (!controller.hasRenderer()) {
        std::fprintf(stderr, "bench_PreviewFps: the compositor cannot run here\n");
        return 1;
    }
    controller.open(std::filesystem::path(options.package));
    if (!controller.hasProject() || !controller.player()) {
        std::fprintf(stderr, "bench_PreviewFps: cannot open %s\n", options.package.c_str());
        return 1;
    }
    controller.renderer()->editSettings([](RendererSettings& s) {
        s.frameStyle.enabled = true;
        s.motionBlurEnabled = true;
    });
    const std::shared_ptr<PlayerVideoOutput> output = controller.player()->videoOutput();

    auto shown = testing::PreviewHarness::show(&controller, options.size);
    if (!shown) {
        std::fprintf(stderr, "bench_PreviewFps: %s\n", shown.error().c_str());
        return 1;
    }
    testing::PreviewHarness& harness = **shown;
    PreviewView& preview = harness.preview();
    controller.seek(0);
    if (!harness.waitUntil([&] { return output->handedSeconds().has_value(); }, kFirstPictureTimeoutMs)) {
        std::fprintf(stderr, "bench_PreviewFps: no picture within %d ms\n", kFirstPictureTimeoutMs);
        return 1;
    }

    const Clock::time_point played = Clock::now();
    controller.play();
    if (!harness.waitUntil([&] { return controller.currentTime() > 0; }, kFirstPictureTimeoutMs)) {
        std::fprintf(stderr, "bench_PreviewFps: the playhead did not move within %d ms\n", kFirstPictureTimeoutMs);
        return 1;
    }
    const double playheadStart = controller.currentTime();

    bool measuring = true;
    std::vector<double> frameTimes;
    frameTimes.reserve(static_cast<size_t>(options.seconds * kRate * 2));
    int staleFrames = 0;
    Clock::time_point lastFrame;
    uint64_t drawnSeen = preview.frameCounts().drawn;
    // The window's frame on the main thread (basic render loop): from the scene graph's sync to the
    // rendering, which the preview item's drawing opens (it is connected first), and on to the swap.
    Clock::time_point syncBegan, itemDrawn;
    double itemSeconds = 0, windowSeconds = 0;
    QQuickWindow& window = harness.view();
    QObject::connect(
        &window, &QQuickWindow::beforeSynchronizing, &window, [&] { syncBegan = Clock::now(); }, Qt::DirectConnection);
    QObject::connect(
        &window, &QQuickWindow::beforeRendering, &window, [&] { itemDrawn = Clock::now(); }, Qt::DirectConnection);
    // Each window frame that shows a newly drawn preview frame: its time and the age of its picture.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        const uint64_t drawn = preview.frameCounts().drawn;
        if (!measuring || drawn == drawnSeen) return;
        drawnSeen = drawn;
        const Clock::time_point now = Clock::now();
        if (lastFrame != Clock::time_point()) frameTimes.push_back(seconds(now - lastFrame));
        lastFrame = now;
        if (syncBegan != Clock::time_point() && itemDrawn >= syncBegan) {
            itemSeconds += seconds(itemDrawn - syncBegan);
            windowSeconds += seconds(now - itemDrawn);
        }
        const std::optional<double> picture = output->handedSeconds();
        if (picture && controller.currentTime() - *picture > kStaleSeconds + 1e-6) ++staleFrames;
    });

    const PreviewView::FrameCounts before = preview.frameCounts();
    const double mainCpuBefore = threadCpuSeconds(), processCpuBefore = processCpuSeconds();
    const Clock::time_point start = Clock::now();
    harness.waitUntil([&] { return Clock::now() - start >= std::chrono::duration<double>(options.seconds); },
                      static_cast<int>(options.seconds * 1000) + 1000);
    measuring = false;
    const PreviewView::FrameCounts after = preview.frameCounts();
    const double mainCpu = threadCpuSeconds() - mainCpuBefore, processCpu = processCpuSeconds() - processCpuBefore;
    const double elapsed = seconds(Clock::now() - start);
    const double playhead = controller.currentTime() - playheadStart;
    controller.pause();

    const uint64_t drawn = after.drawn - before.drawn;
    const double asked = options.seconds * kRate;
    std::printf("stage      %dx%d, frame style and motion blur on, %s\n", options.size.width(), options.size.height(),
                options.package.c_str());
    std::printf("start      the playhead moved %.2f s after play\n", seconds(start - played));
    std::printf(
        "drawn      %llu frames in %.2f s (playhead %.2f s on): %.3f of %.0f  (target 0.92 on 8 cores, 0.5 on 2)\n",
        static_cast<unsigned long long>(drawn), elapsed, playhead, drawn / asked, asked);
    std::printf("frame time p50 %.1f ms  p90 %.1f ms  p99 %.1f ms  max %.1f ms\n", percentile(frameTimes, 0.5) * 1000,
                percentile(frameTimes, 0.9) * 1000, percentile(frameTimes, 0.99) * 1000,
                percentile(frameTimes, 1.0) * 1000);
    std::printf("stale      %d frames showed a picture older than 1/30 s\n", staleFrames);
    std::printf("ticks      %llu for %llu drawn frames\n", static_cast<unsigned long long>(after.ticks - before.ticks),
                static_cast<unsigned long long>(drawn));
    const double perFrame = 1000.0 / static_cast<double>(std::max<uint64_t>(drawn, 1));
    std::printf("cpu        per drawn frame: main thread %.1f ms, whole process %.1f ms\n", mainCpu * perFrame,
                processCpu * perFrame);
    std::printf(
        "main       per drawn frame: preview item (tick, sync, drawPreview) %.1f ms, window render + swap %.1f ms\n",
        itemSeconds * perFrame, windowSeconds * perFrame);
    return 0;
}

}  // namespace
}  // namespace tavix

int main(int argc, char** argv) {
    const tavix::Options options = tavix::parse(argc, argv);
    tavix::prepareInterfaceGraphics();
    QGuiApplication application(argc, argv);
    tavix::applyInterfaceFont();
    return tavix::run(options);
}
