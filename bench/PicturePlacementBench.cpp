// The screen picture placed in YUV on the CPU (placePicture), one 1920x1080 4:2:0 frame of a screen-like
// picture (text-like coloured strokes on white, so that colour edges clip in RGB) per iteration:
// - framed: the default frame style (picture shrunk to 0.86, rounded corners, trilinear between levels 0 and 1);
// - zoomed 2x: a quarter of the picture magnified over the whole output;
// - panned: zoomed 1.37x off centre (fractional offsets);
// - framed on 1280x720: the 1080p picture minified between mip levels 1 and 2.
// The placement comes from picturePlacement on a headless compositor, as the export derives it. The argument is
// the number of worker threads besides the calling one (wall time per frame is what the export waits for).
#include "model/RecordingProject.h"
#include "platform/media/Bt709Converter.h"
#include "render/PicturePlacement.h"
#include "render/PlacementWorkers.h"
#include "render/PreviewRenderer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace tavix {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

media::I420Image screenLikePicture() {
    std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4, 255);
    const uint8_t inks[4][3] = {{0, 0, 0}, {220, 20, 30}, {20, 60, 230}, {0, 150, 60}};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int inLine = y % 18;
            const bool stroke =
                inLine >= 3 && inLine <= 13 && (x % 9 == 0 || x % 13 == 5 || (inLine == 8 && x % 7 < 3));
            if (!stroke) continue;
            const uint8_t* ink = inks[(x / 40 + y / 18) % 4];
            std::copy(ink, ink + 3, rgba.begin() + (static_cast<ptrdiff_t>(y) * kWidth + x) * 4);
        }
    media::I420Image picture;
    picture.resize(kWidth, kHeight);
    media::convertToYuv420Bt709(rgba.data(), kWidth * 4, media::PixelOrder::rgba, kWidth, kHeight, picture.planes());
    return picture;
}

std::unique_ptr<PreviewRenderer> makeRenderer(bool framed) {
    auto created = PreviewRenderer::createHeadless();
    if (!created) {
        std::fprintf(stderr, "no renderer: %s\n", created.error().detail.c_str());
        std::exit(1);
    }
    auto project = std::make_shared<RecordingProject>();
    project->meta.captureWidth = kWidth;
    project->meta.captureHeight = kHeight;
    RendererSettings settings = (*created)->settings();
    settings.frameStyle.enabled = framed;
    (*created)->setSettings(settings);
    (*created)->loadProject(project, nullptr);
    return std::move(*created);
}

void place(benchmark::State& state, bool framed, Float2 target, double framing, int outputWidth, int outputHeight) {
    static const media::I420Image picture = screenLikePicture();
    const std::unique_ptr<PreviewRenderer> renderer = makeRenderer(framed);
    CameraPose pose;
    pose.target = target;
    pose.framing = framing;
    const ContentRect rect = renderer->contentRect(outputWidth, outputHeight);
    const std::optional<PicturePlacement> placement =
        picturePlacement(*renderer, pose, pose, rect, kWidth, kHeight, outputWidth, outputHeight);
    if (!placement) {
        state.SkipWithError("not a plain placement");
        return;
    }
    PlacementWorkers workers(static_cast<int>(state.range(0)));
    media::I420Image output;
    output.resize(outputWidth, outputHeight);
    std::fill(output.y.begin(), output.y.end(), 40);
    std::fill(output.u.begin(), output.u.end(), 130);
    std::fill(output.v.begin(), output.v.end(), 126);
    for (auto _ : state) {
        placePicture(picture, *placement, output, &workers);
        benchmark::DoNotOptimize(output.y.data());
    }
    state.counters["level"] = placement->level + placement->nextLevelWeight / 256.0;
}

void BM_PlaceFramed(benchmark::State& state) { place(state, true, {0.5f, 0.5f}, 1, kWidth, kHeight); }
void BM_PlaceZoomed2x(benchmark::State& state) { place(state, false, {0.5f, 0.5f}, 2, kWidth, kHeight); }
void BM_PlacePanned(benchmark::State& state) { place(state, false, {0.37f, 0.61f}, 1.37, kWidth, kHeight); }
void BM_PlaceFramedOn720p(benchmark::State& state) { place(state, true, {0.5f, 0.5f}, 1, 1280, 720); }

BENCHMARK(BM_PlaceFramed)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(0)->Arg(1)->Arg(3);
BENCHMARK(BM_PlaceZoomed2x)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(0)->Arg(1)->Arg(3);
BENCHMARK(BM_PlacePanned)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(0)->Arg(1)->Arg(3);
BENCHMARK(BM_PlaceFramedOn720p)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(0)->Arg(1)->Arg(3);

}  // namespace
}  // namespace tavix
