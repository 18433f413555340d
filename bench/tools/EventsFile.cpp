// bench_EventsFile OUT MEGABYTES
//
// Writes an events.jsonl of about MEGABYTES as the event recorder writes one: 125 lines a second, mostly
// moves of a wandering pointer, a click (press and release) every 2 s, keys, scrolls, app changes and a
// few zoom marks (bench/SyntheticEvents.h, for as long as it takes). Prints
//   lines=N bytes=N seconds=F
#include "../SyntheticEvents.h"
#include "model/RecordedEventJson.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_EventsFile OUT MEGABYTES\n");
        return 2;
    }
    const long long target = std::atoll(argv[2]) * 1'000'000LL;
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    tavix::bench::SyntheticEvents events;
    long long bytes = 0, lines = 0;
    double seconds = 0;
    for (; bytes < target && out; ++lines) {
        const tavix::RecordedEvent event = events.next();
        seconds = event.t;
        const std::string line = tavix::encodeEventLine(event);
        out << line;
        bytes += (long long)line.size();
    }
    if (!out) {
        std::fprintf(stderr, "bench_EventsFile: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("lines=%lld bytes=%lld seconds=%.1f\n", lines, bytes, seconds);
    return 0;
}
