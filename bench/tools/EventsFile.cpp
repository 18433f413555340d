// bench_EventsFile OUT MEGABYTES
//
// Writes an events.jsonl of about MEGABYTES as the event recorder writes one: 125 lines a second, mostly
// moves of a wandering pointer, a click (press and release) every 2 s, keys, scrolls, app changes and a
// few zoom marks (the mix of bench/RecordingPackageBench.cpp, for as long as it takes). Prints
//   lines=N bytes=N seconds=F
#include "model/RecordedEventJson.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

using tavix::RecordedEvent;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_EventsFile OUT MEGABYTES\n");
        return 2;
    }
    const long long target = std::atoll(argv[2]) * 1'000'000LL;
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> step(-0.004, 0.004);
    double x = 0.5, y = 0.5;
    long long bytes = 0, lines = 0;
    RecordedEvent e;
    for (; bytes < target && out; ++lines) {
        e = RecordedEvent();
        e.t = double(lines) / 125.0 + 0.0137;
        x = std::clamp(x + step(random), 0.0, 1.0);
        y = std::clamp(y + step(random), 0.0, 1.0);
        const long long slot = lines % 250;
        if (slot == 0 || slot == 1) {
            e.type = slot == 0 ? RecordedEvent::Kind::click : RecordedEvent::Kind::up;
            e.x = x, e.y = y, e.button = RecordedEvent::Button::left;
            if (slot == 0) e.clickCount = 1, e.app = "Firefox";
        } else if (slot == 100) {
            e.type = RecordedEvent::Kind::key, e.combo = "⌃S", e.app = "Code";
        } else if (slot == 150) {
            e.type = RecordedEvent::Kind::scroll, e.x = x, e.y = y, e.scrollDX = 0, e.scrollDY = -3.5;
        } else if (lines % 20000 == 7) {
            e.type = lines % 40000 == 7 ? RecordedEvent::Kind::zoomIn : RecordedEvent::Kind::zoomOut, e.x = x, e.y = y;
        } else if (lines % 9000 == 11) {
            e.type = RecordedEvent::Kind::appChange, e.app = "终端";
        } else {
            e.type = RecordedEvent::Kind::move, e.x = x, e.y = y;
        }
        const std::string line = tavix::encodeEventLine(e);
        out << line;
        bytes += (long long)line.size();
    }
    if (!out) {
        std::fprintf(stderr, "bench_EventsFile: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("lines=%lld bytes=%lld seconds=%.1f\n", lines, bytes, e.t);
    return 0;
}
