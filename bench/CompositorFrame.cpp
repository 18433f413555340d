// One 1920x1080 output frame of a 1920x1080 screen picture with the frame style and the 3D lens on, drawn
// by the compositor on the headless GL context (Mesa llvmpipe on a machine without a GPU).
// Each iteration uploads a new source frame, encodes every pass and waits for the GPU (glFinish);
// the read-back variant also copies the picture back into memory as the export does.
// The CPU column is the whole process (llvmpipe draws on one thread per core): on a busy machine it shows
// the work a frame costs when the wall time is inflated by other load.
#include "model/RecordingProject.h"
#include "platform/gl/GlFramebuffer.h"
#include "platform/gl/GlReadback.h"
#include "render/FrameTexture.h"
#include "render/PreviewRenderer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tavix {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Scene {
    std::unique_ptr<PreviewRenderer> renderer;
    std::optional<gl::GlFramebuffer> target;
    FrameTexture frame;
    std::vector<uint8_t> source;
    std::vector<uint8_t> readBack;

    Scene() {
        auto created = PreviewRenderer::createHeadless();
        if (!created) {
            std::fprintf(stderr, "no renderer: %s\n", created.error().detail.c_str());
            std::exit(1);
        }
        renderer = std::move(*created);
        RendererSettings settings;
        settings.frameStyle.enabled = true;
        settings.camera3D.enabled = true;
        renderer->setSettings(settings);
        auto project = std::make_shared<RecordingProject>();
        project->meta.captureWidth = kWidth;
        project->meta.captureHeight = kHeight;
        renderer->loadForExport(project);
        target.emplace(std::move(*gl::GlFramebuffer::create(kWidth, kHeight)));
        source.resize(static_cast<size_t>(kWidth) * kHeight * 4);
        for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 31 / 7);
        readBack.resize(source.size());
    }
    ~Scene() {
        target.reset();
        frame.clear();
    }

    void drawFrame(double framing, bool forceMipmaps, bool readPixels, bool moving = false) {
        source[0]++;  // a new picture each frame
        frame.upload(RgbaFrame{kWidth, kHeight, kWidth * 4, source.data(), nullptr});
        if (forceMipmaps) frame.texture()->generateMipmaps();
        CameraPose pose;
        pose.framing = framing;
        pose.yaw = 12;
        pose.pitch = 6;
        pose.fov = 28;
        // Moving: the camera panned 1 % of the picture since the previous frame, blurred at full strength.
        CameraPose previous = pose;
        if (moving) {
            pose.motionBlur = 1;
            previous.target.x -= 0.01f;
        }
        target->bind();
        glClear(GL_COLOR_BUFFER_BIT);
        renderer->encodeFrame(frame.texture(), pose, previous, 0, renderer->contentRect(kWidth, kHeight), kWidth,
                              kHeight);
        if (readPixels)
            gl::readPixelsInto(*target, gl::PixelLayout::bgra, readBack.data(), kWidth * 4);
        else
            glFinish();
    }
};

Scene& scene() {
    static Scene instance;
    return instance;
}

// Framing 1.5: the picture is drawn larger than its source, so no mip levels are needed.
void BM_FrameNotMinified(benchmark::State& state) {
    const bool forceMipmaps = state.range(0) != 0;
    Scene& s = scene();
    for (auto _ : state) s.drawFrame(1.5, forceMipmaps, false);
    state.SetLabel(forceMipmaps ? "with mip generation" : "without mip generation");
    state.counters["mipmaps"] = s.frame.texture()->hasMipmaps();
}
BENCHMARK(BM_FrameNotMinified)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Not minified, with the camera panning and motion blur on.
void BM_FrameNotMinifiedMotionBlur(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) s.drawFrame(1.5, false, false, true);
}
BENCHMARK(BM_FrameNotMinifiedMotionBlur)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Framing 1 inside the padded frame: drawn at 86 % of the source, so mip levels are made every frame.
void BM_FrameMinified(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) s.drawFrame(1.0, false, false);
    state.counters["mipmaps"] = s.frame.texture()->hasMipmaps();
}
BENCHMARK(BM_FrameMinified)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// As the export uses it: not minified, plus reading the BGRA picture back.
void BM_FrameNotMinifiedWithReadBack(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) s.drawFrame(1.5, false, true);
}
BENCHMARK(BM_FrameNotMinifiedWithReadBack)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Where the time goes: the upload alone, and the mip chain alone.
void BM_UploadOnly(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.source[0]++;
        s.frame.upload(RgbaFrame{kWidth, kHeight, kWidth * 4, s.source.data(), nullptr});
        glFinish();
    }
}
BENCHMARK(BM_UploadOnly)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_BackdropOnly(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.target->bind();
        glClear(GL_COLOR_BUFFER_BIT);
        s.renderer->encodeFrame(nullptr, CameraPose{}, CameraPose{}, 0, s.renderer->contentRect(kWidth, kHeight),
                                kWidth, kHeight);
        glFinish();
    }
}
BENCHMARK(BM_BackdropOnly)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_ClearOnly(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.target->bind();
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
    }
}
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_MipGenerationOnly(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.frame.texture()->generateMipmaps();
        glFinish();
    }
}
BENCHMARK(BM_MipGenerationOnly)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
}  // namespace tavix
