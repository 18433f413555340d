// The editor's player on a 20 s 1920x1080 60 fps demo package (made once in build/bench-player):
//   - seek cost: an exact seek (request to frame ready) against decoding the same frames straight
//     (from the key frame to the asked frame, plus converting the one handed out); target <= 1.2;
//   - a scrub of 50 requests in 1 s: seeks decoded to completion, and the frame shown after it (it
//     must be the frame on display at the last time asked);
//   - 600 frames at rate 1 with a 60 Hz display loop: frames shown later than 1/30 s after their time
//     (skipped ones count as late); target <= 6 on 2 cores: run it as
//       scripts/test-env taskset -c 0,1 build/bench/bench_player
// Counters carry the figures; times are milliseconds.
#include "model/RecordingProject.h"
#include "platform/media/StreamDecoder.h"
#include "platform/media/VideoFrameReader.h"
#include "render/player/BuildPlaybackComposition.h"
#include "render/player/MediaPlayer.h"
#include "DemoRecording.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace tavix;

constexpr double kFps = 60;
constexpr double kLateSeconds = 1.0 / 30;
constexpr int kPlayedFrames = 600;
constexpr int kScrubRequests = 50;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

const fs::path& package() { return bench::demoRecording1080p(); }
fs::path screenMovie() { return package() / "screen.mov"; }

// Key frames of the screen movie in decode order (which is presentation order: no B-frames).
std::vector<bool> keyFrames() {
    std::vector<bool> keys;
    const std::string command =
        "ffprobe -v error -select_streams v:0 -show_entries packet=flags -of csv=p=0 '" + screenMovie().string() + "'";
    std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
    char line[64];
    while (pipe && std::fgets(line, sizeof line, pipe.get())) keys.push_back(line[0] == 'K');
    return keys;
}

// Milliseconds of decoding (without conversion) up to and including each frame, straight from the
// start; and the mean cost of converting one frame to RGBA.
struct StraightCosts {
    std::vector<double> cumulative;
    double conversion = 0;
};
StraightCosts straightCosts() {
    StraightCosts costs;
    auto decoder = media::StreamDecoder::open(screenMovie(), media::TrackKind::video);
    auto frame = media::makeFrame();
    const auto start = Clock::now();
    while (decoder && *decoder->nextFrame(frame.get())) costs.cumulative.push_back(millisecondsSince(start));
    auto reader = media::VideoFrameReader::open(screenMovie());
    media::VideoFrame picture;
    const auto converting = Clock::now();
    int frames = 0;
    while (reader && *reader->next(picture)) ++frames;
    const double withConversion = millisecondsSince(converting);
    if (frames > 0 && !costs.cumulative.empty())
        costs.conversion = std::max(0.0, (withConversion - costs.cumulative.back()) / frames);
    return costs;
}

void BM_SeekAgainstStraightDecoding(benchmark::State& state) {
    const std::vector<bool> keys = keyFrames();
    const StraightCosts straight = straightCosts();
    // Targets in different runs of frames, in an order that jumps back and forth.
    const std::vector<double> targets = {7.31, 1.52, 15.77, 3.05, 11.93, 18.41, 5.66, 13.2, 9.87, 0.93, 17.05, 4.4};
    double seekMs = 0, straightMs = 0;
    for (auto _ : state) {
        auto output = PlayerVideoOutput::open(screenMovie());
        output->waitUntilSettled(30);
        for (double t : targets) {
            sleepFor(0.4);  // the frames decoded ahead of the last seek are done
            const auto start = Clock::now();
            output->seek(t);
            output->waitUntilSettled(30);
            seekMs += millisecondsSince(start);
            const auto last = static_cast<size_t>(std::floor(t * kFps + 1e-6));
            size_t key = last;
            while (key > 0 && !keys[key]) --key;
            straightMs +=
                straight.cumulative[last] - (key > 0 ? straight.cumulative[key - 1] : 0) + straight.conversion;
        }
    }
    state.counters["seek_ms"] = seekMs / double(targets.size());
    state.counters["straight_ms"] = straightMs / double(targets.size());
    state.counters["ratio"] = seekMs / straightMs;
}
BENCHMARK(BM_SeekAgainstStraightDecoding)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_Scrub50RequestsInOneSecond(benchmark::State& state) {
    for (auto _ : state) {
        auto output = PlayerVideoOutput::open(screenMovie());
        output->waitUntilSettled(30);
        double last = 0;
        const auto start = Clock::now();
        for (int i = 0; i < kScrubRequests; ++i) {
            // A drag from 3 s to 13 s, a little unsteady.
            last = 3.0 + 10.0 * i / (kScrubRequests - 1) + ((i * 37) % 7 - 3) * 0.013;
            output->seek(last);
            output->newFrame(last);  // the preview pulls as it draws
            std::this_thread::sleep_until(start + std::chrono::milliseconds(20 * (i + 1)));
        }
        const auto settling = Clock::now();
        output->waitUntilSettled(30);
        state.counters["settle_ms"] = millisecondsSince(settling);
        output->newFrame(last);
        const double expected = std::floor(last * kFps + 1e-6) / kFps;
        const std::optional<double> shown = output->handedSeconds();
        state.counters["finished"] = output->seekCounts().finished;
        state.counters["abandoned"] = output->seekCounts().abandoned;
        state.counters["shown_frame"] = shown ? std::round(*shown * kFps) : -1;
        state.counters["last_asked_frame"] = std::round(expected * kFps);
    }
}
BENCHMARK(BM_Scrub50RequestsInOneSecond)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_Play600Frames(benchmark::State& state) {
    auto project = RecordingProject::load(package());
    if (!project) {
        state.SkipWithError("cannot load the demo package");
        return;
    }
    for (auto _ : state) {
        auto player = MediaPlayer::open(buildPlaybackComposition(*project).asset);
        auto output = player->videoOutput();
        const double from = 2.0;
        player->seek(from);
        output->waitUntilSettled(30);
        // shownAt[k]: the clock time at the first display tick showing frame k or a later one.
        std::vector<double> shownAt(kPlayedFrames, -1);
        player->play();
        const auto start = Clock::now();
        for (int tick = 0; shownAt.back() < 0 && tick < 60 * 60; ++tick) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(int64_t(tick * 1e6 / kFps)));
            const double t = player->currentTime();
            output->newFrame(t);
            if (std::optional<double> shown = output->handedSeconds()) {
                const int newest = static_cast<int>(std::lround((*shown - from) * kFps));
                for (int k = 0; k <= std::min(newest, kPlayedFrames - 1); ++k)
                    if (shownAt[size_t(k)] < 0) shownAt[size_t(k)] = t;
            }
        }
        player->pause();
        int late = 0;
        double worst = 0;
        for (int k = 0; k < kPlayedFrames; ++k) {
            const double lateness = shownAt[size_t(k)] < 0 ? INFINITY : shownAt[size_t(k)] - (from + k / kFps);
            late += lateness > kLateSeconds ? 1 : 0;
            worst = std::max(worst, lateness);
        }
        state.counters["late_frames"] = late;
        state.counters["worst_late_ms"] = worst * 1000;
        state.counters["sound"] = player->hasSound() ? 1 : 0;
        state.counters["sound_underruns"] = double(player->soundUnderruns());
    }
}
BENCHMARK(BM_Play600Frames)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
