// bench_RecordScreen DISPLAY SECONDS OUTPUT.mov
//
// Records the first monitor of DISPLAY for SECONDS with ScreenCaptureEngine (60 fps, 0.05 bit per
// pixel, as a recording does) and prints the capture report and the process's CPU time over the
// recording divided by its wall time:
//   size=WxH complete=N idle=N dropped=N cpu_per_wall=F
#include "base/concurrency/HostClock.h"
#include "capture/ScreenCaptureEngine.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_RecordScreen DISPLAY SECONDS OUTPUT.mov\n");
        return 2;
    }
    tavix::ScreenCaptureEngine engine(tavix::ScreenCaptureEngine::Setup{argv[1]});
    tavix::ScreenCaptureEngine::Config config;
    config.scope = tavix::CaptureScope::display(0);  // no such ID: the first monitor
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
