// bench_RecordScreen DISPLAY SECONDS OUTPUT.mov [--window ID | --own-window]
//
// Records the first monitor of DISPLAY (or the window ID) for SECONDS with ScreenCaptureEngine
// (60 fps, 0.05 bit per pixel, as a recording does) and prints the capture report and the process's
// CPU time over the recording divided by its wall time:
//   size=WxH complete=N idle=N dropped=N cpu_per_wall=F
// --own-window shows a 400x80 window of this process at (100, 100) while it records, redrawn 10 times
// a second like the recording panel's clock: it must stay out of the picture and not count as change.
#include "base/concurrency/HostClock.h"
#include "capture/ScreenCaptureEngine.h"

#include <sys/resource.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A window of this process (so it is one of ours) redrawn 10 times a second until dropped.
class OwnPanel {
public:
    static constexpr double kRedrawSeconds = 0.1;

    explicit OwnPanel(const char* display) : connection_(xcb_connect(display, nullptr)) {
        xcb_connection_t* c = connection_;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        window_ = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen->root, 100, 100, 400, 80, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        const std::string name = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.c_str()), nullptr);
        const uint32_t pid = uint32_t(getpid());
        if (atom) xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, atom->atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
        std::free(atom);
        xcb_map_window(c, window_);
        gc_ = xcb_generate_id(c);
        xcb_create_gc(c, gc_, window_, 0, nullptr);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        thread_ = std::thread([this] {
            for (uint32_t n = 0; !stop_; ++n) {
                const uint32_t colour = 0x202020 + 0x101010 * (n % 8);
                xcb_change_gc(connection_, gc_, XCB_GC_FOREGROUND, &colour);
                const xcb_rectangle_t clock{10, 10, 380, 60};
                xcb_poly_fill_rectangle(connection_, window_, gc_, 1, &clock);
                xcb_flush(connection_);
                std::this_thread::sleep_for(std::chrono::duration<double>(kRedrawSeconds));
            }
        });
    }
    ~OwnPanel() {
        stop_ = true;
        thread_.join();
        xcb_disconnect(connection_);
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
    xcb_gcontext_t gc_ = 0;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_RecordScreen DISPLAY SECONDS OUTPUT.mov [--window ID | --own-window]\n");
        return 2;
    }
    tavix::ScreenCaptureEngine engine(tavix::ScreenCaptureEngine::Setup{argv[1]});
    tavix::ScreenCaptureEngine::Config config;
    config.scope = tavix::CaptureScope::display(0);  // no such ID: the first monitor
    std::unique_ptr<OwnPanel> panel;
    for (int i = 4; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--window") && i + 1 < argc)
            config.scope = tavix::CaptureScope::window(uint32_t(std::strtoul(argv[++i], nullptr, 0)));
        if (!std::strcmp(argv[i], "--own-window")) panel = std::make_unique<OwnPanel>(argv[1]);
    }
    config.outputURL = argv[3];
    const double cpuBefore = cpuSeconds();
    const double wallBefore = tavix::hostNow();
    if (auto started = engine.start(config); !started) {
        std::fprintf(stderr, "bench_RecordScreen: %s\n", started.error().description().c_str());
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(argv[2])));
    const tavix::ScreenCaptureEngine::Report report = engine.stop();
    const double cpuPerWall = (cpuSeconds() - cpuBefore) / (tavix::hostNow() - wallBefore);
    std::printf("size=%ldx%ld complete=%ld idle=%ld dropped=%ld cpu_per_wall=%.3f\n", long(engine.pixelWidth()),
                long(engine.pixelHeight()), long(report.completeFrames), long(report.idleFrames),
                long(report.droppedFrames), cpuPerWall);
    return report.interrupted ? 1 : 0;
}
