// The passes drawn over the screen picture, on the headless GL context (Mesa llvmpipe without a GPU):
// - the cursor bitmap rebuilt for a style change (QPainter, the shadow blur and the texture upload);
// - one 1920x1080 frame of 24 ripples, the cursor and a 1280x720 camera picture-in-picture, without
//   the screen picture, waiting for the GPU;
// - the export's camera reader stepping through a 1280x720 30 fps camera movie at 60 fps timeline steps.
#include "BenchFolder.h"
#include "model/RecordingProject.h"
#include "platform/gl/GlFramebuffer.h"
#include "platform/media/VideoWriter.h"
#include "render/CameraFrameReader.h"
#include "render/CursorTexture.h"
#include "render/PreviewRenderer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace tavix {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A still camera picture handed out once, as a paused camera player gives it.
class StillCamera : public VideoFrameSource {
public:
    StillCamera() : pixels_(1280 * 720 * 4, 200) {}
    std::optional<RgbaFrame> newFrame(double) override {
        if (handedOut_) return std::nullopt;
        handedOut_ = true;
        return RgbaFrame{1280, 720, 1280 * 4, pixels_.data(), nullptr};
    }

private:
    std::vector<uint8_t> pixels_;
    bool handedOut_ = false;
};

struct Scene {
    std::unique_ptr<PreviewRenderer> renderer;
    std::optional<gl::GlFramebuffer> target;

    Scene() {
        auto created = PreviewRenderer::createHeadless();
        if (!created) {
            std::fprintf(stderr, "no renderer: %s\n", created.error().detail.c_str());
            std::exit(1);
        }
        renderer = std::move(*created);
        auto project = std::make_shared<RecordingProject>();
        project->meta.captureWidth = kWidth;
        project->meta.captureHeight = kHeight;
        for (int i = 0; i < 30; ++i) {
            RecordedEvent click;
            click.t = 1 + i * 0.001;
            click.type = RecordedEvent::Kind::click;
            click.x = 0.1 + 0.16 * (i % 6);
            click.y = 0.12 + 0.19 * (i / 6);
            project->events.push_back(click);
            project->clicks.push_back(click);
        }
        renderer->loadProject(project, nullptr);
        renderer->setCameraFrames(std::make_shared<StillCamera>());
        target.emplace(std::move(*gl::GlFramebuffer::create(kWidth, kHeight)));
    }
    ~Scene() { target.reset(); }
};

Scene& scene() {
    static Scene instance;
    return instance;
}

void BM_CursorRebuild(benchmark::State& state) {
    scene();  // a current GL context
    const CursorStyle style = kAllCursorStyles[state.range(0)];
    CursorTexture cursor;
    for (auto _ : state) cursor.rebuild(style);
    state.SetLabel(std::string(rawValue(style)));
}
BENCHMARK(BM_CursorRebuild)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_RipplesCursorAndPiP(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.target->bind();
        glClear(GL_COLOR_BUFFER_BIT);
        s.renderer->encodeFrame(nullptr, CameraPose{}, CameraPose{}, 1.05, s.renderer->contentRect(kWidth, kHeight),
                                kWidth, kHeight);
        glFinish();
    }
}
BENCHMARK(BM_RipplesCursorAndPiP)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_CameraReaderAt60(benchmark::State& state) {
    const std::filesystem::path movie = bench::benchFolder() / "camera.mp4";
    constexpr int kFrames = 90;  // 3 s
    {
        media::VideoWriterSettings settings;
        settings.path = movie;
        settings.video =
            media::VideoEncoderSettings{media::VideoCodec::h264, 1280, 720, 30, 1'660'000, 60, true, "ultrafast"};
        auto writer = media::VideoWriter::start(settings);
        if (!writer) return state.SkipWithError(writer.error().message.c_str());
        for (int i = 0; i < kFrames; ++i) {
            media::RgbaImage picture = (*writer)->makePicture();
            std::fill(picture.pixels.begin(), picture.pixels.end(), static_cast<uint8_t>(i * 2));
            (void)(*writer)->append(std::move(picture), i);
        }
        (void)(*writer)->finish();
    }
    int64_t steps = 0;
    for (auto _ : state) {
        CameraFrameReader reader(movie);
        for (int i = 0; i < kFrames * 2; ++i) benchmark::DoNotOptimize(reader.frame(i / 60.0));
        steps += kFrames * 2;
    }
    state.counters["timeline frames/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
    std::filesystem::remove(movie);
}
BENCHMARK(BM_CameraReaderAt60)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavix
