// bench_CountLostTicks MOVIE [--quarter]
//
// Reads back the repaint numbers that bench_CounterPainter drew into a recording of its screen and
// counts the 60 Hz ticks without a new number: ticks = the movie's span × 60 + 1 (from its first to
// its last frame), new = frames whose number differs from the frame before. Prints
//   frames=N ticks=N new=N lost=N lost_share=F unreadable=N
#include "platform/media/VideoFrameReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kCounterBits = 16;
constexpr double kTicksPerSecond = 60;

int cellSize(int areaWidth) { return std::max(24, areaWidth / 40); }

// The number in the frame, or -1 when a cell is neither clearly black nor clearly white.
long readNumber(const tavix::media::RgbaImage& image, int cell) {
    long number = 0;
    for (int bit = 0; bit < kCounterBits; ++bit) {
        const uint8_t* p = image.pixel(cell * (bit + 1) + cell / 2, cell + cell / 2);
        const int luma = (p[0] + 2 * p[1] + p[2]) / 4;
        if (luma > 170)
            number |= 1L << bit;
        else if (luma > 85)
            return -1;
    }
    return number;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_CountLostTicks MOVIE [--quarter]\n");
        return 2;
    }
    const bool quarter = argc > 2 && !std::strcmp(argv[2], "--quarter");
    auto reader = tavix::media::VideoFrameReader::open(argv[1]);
    if (!reader) {
        std::fprintf(stderr, "bench_CountLostTicks: %s\n", reader.error().message.c_str());
        return 1;
    }
    const int cell = cellSize(quarter ? reader->info().width / 2 : reader->info().width);
    long frames = 0, fresh = 0, unreadable = 0, previous = -2;
    double first = 0, last = 0;
    tavix::media::VideoFrame frame;
    while (true) {
        auto more = reader->next(frame);
        if (!more) {
            std::fprintf(stderr, "bench_CountLostTicks: %s\n", more.error().message.c_str());
            return 1;
        }
        if (!*more) break;
        if (frames++ == 0) first = frame.ptsSeconds;
        last = frame.ptsSeconds;
        const long number = readNumber(frame.image, cell);
        if (number < 0) {
            ++unreadable;
            continue;
        }
        if (number != previous) ++fresh;
        previous = number;
    }
    const long ticks = std::lround((last - first) * kTicksPerSecond) + 1;
    const long lost = std::max(0L, ticks - fresh);
    std::printf("frames=%ld ticks=%ld new=%ld lost=%ld lost_share=%.4f unreadable=%ld\n", frames, ticks, fresh, lost,
                ticks > 0 ? double(lost) / ticks : 0.0, unreadable);
    return 0;
}
