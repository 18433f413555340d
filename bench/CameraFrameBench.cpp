// The per-frame work of the camera at 1280 x 720, 30 times a second: turning what a camera sends
// (MJPEG, YUYV) into BGRA on the camera's thread, bringing a 4:3 picture to the file's size, and the
// brightness test the recorder runs until the first lit frame; and the whole recorder fed faster than a
// camera (120 frames a second) to show how many frames camera.mov takes before it drops. Counters give
// frames per second.
#include "capture/CameraRecorder.h"
#include "platform/camera/CameraFramePool.h"
#include "platform/camera/CameraPictureFit.h"
#include "platform/camera/CameraPixelFormats.h"
#include "platform/camera/SyntheticCameraSource.h"
#include "platform/media/JpegWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace tavix::camera;

constexpr int kWidth = 1280, kHeight = 720;

// Builds a tightly packed 4-byte-per-pixel frame and fills it with the synthetic camera's pattern;
// at 1280 x 720 that is 5,120 bytes a row and 3,686,400 bytes in all.
CameraFrame patternFrame(int width, int height) {
    CameraFrame frame;
    frame.width = width;
    frame.height = height;
    frame.bytesPerRow = width * 4;
    frame.pixels.resize(size_t(frame.bytesPerRow) * height);
    SyntheticCameraSource::drawPattern(5, 0, frame);
    return frame;
}

// A rate counter divides the iteration count by the elapsed time, so each iteration counts as one
// frame and "fps" reads as frames handled per second, on wall time where the benchmark uses real
// time.
void setRate(benchmark::State& state) {
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The JPEG is encoded once before the loop, so each iteration times only decoding that same 720p
// picture into a pooled frame, not encoding it.
void BM_MjpegToBgra720p(benchmark::State& state) {
    const CameraFrame source = patternFrame(kWidth, kHeight);
    tavix::media::RgbaImage picture{kWidth, kHeight, source.pixels};  // byte order does not matter here
    const auto jpeg = tavix::media::encodeJpeg(picture, 0.8);
    if (!jpeg) return state.SkipWithError("no JPEG");
    CameraPictureConverter converter;
    CameraFramePool pool;
    for (auto _ : state) {
        auto frame = pool.take(kWidth, kHeight);
        // A row stride of 0 is passed for MJPEG, whose rows come from the compressed data rather
        // than from a fixed layout.
        if (!converter.convert(CameraPixelFormat::mjpeg, reinterpret_cast<const uint8_t*>(jpeg->data()), jpeg->size(),
                               0, *frame))
            return state.SkipWithError("not decoded");
    }
    setRate(state);
}
BENCHMARK(BM_MjpegToBgra720p)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_YuyvToBgra720p(benchmark::State& state) {
    // YUYV takes 2 bytes per pixel: 1280 x 720 x 2 = 1,843,200 bytes, with rows of 2,560 bytes.
    // The bytes are filled with i * 7, wrapping at 256, so the picture is not flat.
    std::vector<uint8_t> yuyv(size_t(kWidth) * kHeight * 2);
    for (size_t i = 0; i < yuyv.size(); ++i) yuyv[i] = uint8_t(i * 7);
    CameraPictureConverter converter;
    CameraFramePool pool;
    for (auto _ : state) {
        auto frame = pool.take(kWidth, kHeight);
        if (!converter.convert(CameraPixelFormat::yuyv, yuyv.data(), yuyv.size(), kWidth * 2, *frame))
            return state.SkipWithError("not converted");
    }
    setRate(state);
}
BENCHMARK(BM_YuyvToBgra720p)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 4:3 640 x 480 picture is fitted to cover 1280 x 720; the output buffer is reused across
// iterations.
void BM_Fit640x480To720p(benchmark::State& state) {
    const CameraFrame source = patternFrame(640, 480);
    std::vector<uint8_t> out;
    for (auto _ : state) benchmark::DoNotOptimize(fitToCover(source, kWidth, kHeight, out));
    setRate(state);
}
BENCHMARK(BM_Fit640x480To720p)->Unit(benchmark::kMillisecond)->UseRealTime();

// This test is timed in microseconds on CPU time, not wall time, unlike the others.
void BM_IsLit720p(benchmark::State& state) {
    const CameraFrame source = patternFrame(kWidth, kHeight);
    for (auto _ : state) benchmark::DoNotOptimize(tavix::CameraRecorder::isLit(source));
    setRate(state);
}
BENCHMARK(BM_IsLit720p)->Unit(benchmark::kMicrosecond);

// Each of the three fixed iterations offers 240 frames at 120 a second, about 2 s. The loop polls
// every 5 ms until 240 more frames have been delivered since this run's start, then stops the
// recorder and adds the frames it kept.
void BM_RecorderAt120FramesPerSecond(benchmark::State& state) {
    constexpr int kFrames = 240;
    SyntheticCameraSettings settings;
    settings.fps = 120;
    settings.frameCount = kFrames;
    const CameraDevice device{"synthetic:0", "bench", "virtual"};
    auto catalog = std::make_shared<SyntheticCameraCatalog>(
        std::vector<SyntheticCameraCatalog::Camera>{{device, settings, false}});
    tavix::CameraRecorder recorder(catalog);
    // The process id in the name keeps runs that overlap from writing the same file.
    const auto url =
        std::filesystem::temp_directory_path() / ("tavix-bench-camera-" + std::to_string(::getpid()) + ".mov");
    int64_t appended = 0;
    for (auto _ : state) {
        const size_t before = catalog->deliveredFrameTimes().size();
        if (!recorder.start(std::nullopt, url)) return state.SkipWithError("no start");
        while (catalog->deliveredFrameTimes().size() < before + kFrames)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        recorder.stop();
        appended += recorder.frameCount();
    }
    std::filesystem::remove(url);
    state.counters["appended"] = benchmark::Counter(double(appended), benchmark::Counter::kIsRate);
    // "share" is the fraction of offered frames that were appended: for example, 600 appended of 3
    // x 240 = 720 offered gives 0.83.
    state.counters["share"] = double(appended) / (double(kFrames) * state.iterations());
}
BENCHMARK(BM_RecorderAt120FramesPerSecond)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
