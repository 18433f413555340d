// Throughput of the media layer's stages at 1920x1080, the sizes of the export: HEVC decoding
// alone and with conversion to RGBA, the BT.709 RGBA-to-YUV conversion, and the threaded H.264
// writer (conversion + libx264 + MP4). Counters give frames per second.
#include "BenchFolder.h"
#include "platform/media/Bt709Converter.h"
#include "platform/media/StreamDecoder.h"
#include "platform/media/VideoFrameReader.h"
#include "platform/media/VideoWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace tavix::media;

// kFrames is both the length of the generated source movie and the number of frames each decode
// expects and each writer run appends, so the fps counters multiply it by the iteration count.
constexpr int kWidth = 1920, kHeight = 1080, kFrames = 120;

const std::filesystem::path& sourceMovie() {
    // The movie is encoded once per process, on the first call, from ffmpeg's testsrc2 pattern at
    // 60 fps as HEVC without B-frames; any nonzero exit from ffmpeg aborts the whole benchmark
    // run.
    static const std::filesystem::path path = [] {
        auto p = tavix::bench::benchFolder() / "source-1080p.mov";
        std::string command = "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=s=1920x1080:r=60 -frames:v " +
                              std::to_string(kFrames) +
                              " -pix_fmt yuv420p -c:v libx265 -preset ultrafast -tag:v hvc1"
                              " -x265-params log-level=error:bframes=0 '" +
                              p.string() + "'";
        if (std::system(command.c_str()) != 0) std::abort();
        return p;
    }();
    return path;
}

void BM_DecodeHevc1080p(benchmark::State& state) {
    auto frame = makeFrame();
    // Calling it before the loop keeps the one-time encode out of the timed iterations.
    sourceMovie();
    for (auto _ : state) {
        // Opening the decoder is inside the loop, so each iteration times the open plus decoding
        // all 120 frames.
        auto decoder = StreamDecoder::open(sourceMovie(), TrackKind::video);
        int frames = 0;
        while (*decoder->nextFrame(frame.get())) ++frames;
        // A short or long decode marks the benchmark as errored rather than reporting a rate for a
        // partial file.
        if (frames != kFrames) state.SkipWithError("wrong frame count");
    }
    // kIsRate divides by elapsed time: 120 frames times 10 iterations over 2 s reports 600 fps.
    state.counters["fps"] = benchmark::Counter(double(kFrames) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeHevc1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeHevc1080pToRgba(benchmark::State& state) {
    VideoFrame frame;
    sourceMovie();
    for (auto _ : state) {
        auto reader = VideoFrameReader::open(sourceMovie());
        int frames = 0;
        while (*reader->next(frame)) ++frames;
        if (frames != kFrames) state.SkipWithError("wrong frame count");
    }
    state.counters["fps"] = benchmark::Counter(double(kFrames) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeHevc1080pToRgba)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Bt709Convert1080p(benchmark::State& state) {
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
    // A non-uniform filler: byte 37 gets 259 truncated to 3.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 7);
    // The 4:2:0 chroma planes are a quarter of the luma: 2,073,600 luma bytes, 518,400 per chroma
    // plane, with strides 1920 and 960.
    std::vector<uint8_t> y(size_t(kWidth) * kHeight), u(y.size() / 4), v(y.size() / 4);
    for (auto _ : state) {
        convertToYuv420Bt709(rgba.data(), kWidth * 4, PixelOrder::bgra, kWidth, kHeight,
                             Yuv420Planes{y.data(), u.data(), v.data(), kWidth, kWidth / 2, kWidth / 2});
        benchmark::DoNotOptimize(y.data());
    }
    // Each iteration converts exactly one frame, so iterations per second is frames per second.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Bt709Convert1080p)->Unit(benchmark::kMillisecond);

void BM_WriteH264_1080p(benchmark::State& state) {
    auto output = tavix::bench::benchFolder() / "out.mp4";
    RgbaImage picture;
    {
        auto reader = VideoFrameReader::open(sourceMovie());
        // The first decoded picture is taken once, outside the timing, and the reader is closed
        // before the loop.
        picture = std::move((*reader->next())->image);
    }
    for (auto _ : state) {
        VideoWriterSettings settings;
        settings.path = output;
        settings.video = VideoEncoderSettings{VideoCodec::h264, kWidth, kHeight, 60, 9'953'280, 120, true, ""};
        auto writer = VideoWriter::start(settings);
        for (int i = 0; i < kFrames; ++i) {
            RgbaImage p = (*writer)->makePicture();
            std::copy(picture.pixels.begin(), picture.pixels.end(), p.pixels.begin());
            // The flipped byte moves by 4096 each frame; at frame 119 it sits at offset 487,424,
            // well inside the 8,294,400-byte frame.
            p.pixels[size_t(i) * 4096] ^= 0xff;  // not quite the same picture every time
            (void)(*writer)->append(std::move(p), i);
        }
        if (!(*writer)->finish()) state.SkipWithError("writer failed");
    }
    std::filesystem::remove(output);
    state.counters["fps"] = benchmark::Counter(double(kFrames) * state.iterations(), benchmark::Counter::kIsRate);
}
// The count is fixed at two full encodes of 120 frames.
BENCHMARK(BM_WriteH264_1080p)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
