// The screen picture placed in YUV on the CPU (placePicture), one 1920x1080 4:2:0 frame of a screen-like
// picture (text-like coloured strokes on white, so that colour edges clip in RGB) per iteration:
// - framed: the default frame style (picture shrunk to 0.86, rounded corners, trilinear between levels 0 and 1);
// - zoomed 2x: a quarter of the picture magnified over the whole output;
// - panned: zoomed 1.37x off centre (fractional offsets);
// - framed on 1280x720: the 1080p picture minified between mip levels 1 and 2.
// The same looks on real content (BM_Demo...): one second apart, the frames of the demo recording's screen.mov
// (scripts/make-demo-package; TAVIX_DEMO_RECORDING names another package), placed one after the other as the
// export shows each source picture once. The counters say how much of that content clips in RGB.
// The placement comes from picturePlacement on a headless compositor, as the export derives it. The argument is
// the number of worker threads besides the calling one (wall time per frame is what the export waits for).
#include "model/RecordingProject.h"
#include "platform/media/VideoFrameReader.h"
#include "render/PictureGamut.h"
#include "render/PicturePlacement.h"
#include "render/PictureSamplingKernels.h"
#include "render/PlacementWorkers.h"
#include "render/PreviewRenderer.h"
#include "DemoRecording.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
    return media::I420Image::fromRgba(rgba.data(), kWidth * 4, kWidth, kHeight);
}

// A picture's planes as the export's converter makes them of RGBA.
media::I420Image toI420(const media::RgbaImage& rgba) {
    return media::I420Image::fromRgba(rgba.pixels.data(), rgba.stride(), rgba.width, rgba.height);
}

// One frame a second of the demo recording's screen, as the decoded planes the export places (or, where the
// reader cannot keep them, its RGBA made YUV 4:2:0 again by the export's converter).
const std::vector<media::I420Image>& demoPictures() {
    static const std::vector<media::I420Image> pictures = [] {
        const char* named = std::getenv("TAVIX_DEMO_RECORDING");
        const std::filesystem::path package = named ? std::filesystem::path(named) : bench::demoRecording1080p();
        auto reader = media::VideoFrameReader::open(package / "screen.mov");
        if (!reader) {
            std::fprintf(stderr, "cannot read %s\n", (package / "screen.mov").c_str());
            std::exit(1);
        }
        reader->setFramePlanes(media::FramePlanes::besideThePicture);
        const int every = std::max(1, static_cast<int>(std::lround(reader->info().frameRate)));
        std::vector<media::I420Image> kept;
        media::VideoFrame frame;
        for (int index = 0;; ++index) {
            auto more = reader->next(frame);
            if (!more || !*more) break;
            if (index % every != 0) continue;
            if (frame.planes.width == kWidth && frame.planes.height == kHeight) {
                kept.push_back(frame.planes);
            } else if (frame.image.width == kWidth && frame.image.height == kHeight) {
                kept.push_back(toI420(frame.image));
            }
        }
        if (kept.empty()) {
            std::fprintf(stderr, "no 1920x1080 frames in %s\n", package.c_str());
            std::exit(1);
        }
        return kept;
    }();
    return pictures;
}

// The share of the pictures' 2x2 blocks whose four pixels do not all keep their chroma sample through RGB, and
// the share of pictures with any such block.
struct ClipShare {
    double blocks = 0;
    double pictures = 0;
};

ClipShare clipShare(const std::vector<media::I420Image>& pictures) {
    const PictureGamut& gamut = PictureGamut::instance();
    size_t clipping = 0, total = 0, clippingPictures = 0;
    for (const media::I420Image& picture : pictures) {
        size_t inPicture = 0;
        for (int by = 0; by < picture.chromaHeight(); ++by)
            for (int bx = 0; bx < picture.chromaWidth(); ++bx) {
                const size_t top = static_cast<size_t>(2 * by) * picture.width + 2 * bx, bottom = top + picture.width;
                const uint8_t lumas[4] = {picture.y[top], picture.y[top + 1], picture.y[bottom], picture.y[bottom + 1]};
                const auto [low, high] = std::minmax_element(std::begin(lumas), std::end(lumas));
                const size_t chroma = static_cast<size_t>(by) * picture.chromaWidth() + bx;
                if (!gamut.keeps(picture.u[chroma], picture.v[chroma], *low, *high)) ++inPicture;
            }
        clipping += inPicture;
        total += static_cast<size_t>(picture.chromaWidth()) * picture.chromaHeight();
        clippingPictures += inPicture > 0 ? 1 : 0;
    }
    return ClipShare{static_cast<double>(clipping) / total, static_cast<double>(clippingPictures) / pictures.size()};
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

void place(benchmark::State& state, const std::vector<media::I420Image>& pictures, bool framed, Float2 target,
           double framing, int outputWidth, int outputHeight) {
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
    size_t next = 0;
    for (auto _ : state) {
        placePicture(pictures[next], *placement, output, &workers);
        next = (next + 1) % pictures.size();
        benchmark::DoNotOptimize(output.y.data());
    }
    state.counters["level"] = placement->level + placement->nextLevelWeight / 256.0;
}

const std::vector<media::I420Image>& syntheticPicture() {
    static const std::vector<media::I420Image> pictures{screenLikePicture()};
    return pictures;
}

void demo(benchmark::State& state, bool framed, Float2 target, double framing, int outputWidth, int outputHeight) {
    const std::vector<media::I420Image>& pictures = demoPictures();
    place(state, pictures, framed, target, framing, outputWidth, outputHeight);
    static const ClipShare share = clipShare(pictures);
    state.counters["clipBlocks%"] = 100 * share.blocks;
    state.counters["clipFrames%"] = 100 * share.pictures;
}

void BM_PlaceFramed(benchmark::State& state) {
    place(state, syntheticPicture(), true, {0.5f, 0.5f}, 1, kWidth, kHeight);
}
void BM_PlaceZoomed2x(benchmark::State& state) {
    place(state, syntheticPicture(), false, {0.5f, 0.5f}, 2, kWidth, kHeight);
}
void BM_PlacePanned(benchmark::State& state) {
    place(state, syntheticPicture(), false, {0.37f, 0.61f}, 1.37, kWidth, kHeight);
}
void BM_PlaceFramedOn720p(benchmark::State& state) {
    place(state, syntheticPicture(), true, {0.5f, 0.5f}, 1, 1280, 720);
}
// The framed look with the SSE2 kernels alone (what a processor without AVX2 runs).
void BM_PlaceFramedSse2(benchmark::State& state) {
    setSamplingPath(SamplingPath::sse2);
    place(state, syntheticPicture(), true, {0.5f, 0.5f}, 1, kWidth, kHeight);
    setSamplingPath(SamplingPath::fastest);
}
void BM_DemoFramed(benchmark::State& state) { demo(state, true, {0.5f, 0.5f}, 1, kWidth, kHeight); }
void BM_DemoZoomed2x(benchmark::State& state) { demo(state, false, {0.5f, 0.5f}, 2, kWidth, kHeight); }
void BM_DemoPanned(benchmark::State& state) { demo(state, false, {0.37f, 0.61f}, 1.37, kWidth, kHeight); }
void BM_DemoFramedOn720p(benchmark::State& state) { demo(state, true, {0.5f, 0.5f}, 1, 1280, 720); }

BENCHMARK(BM_PlaceFramed)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(0)->Arg(1)->Arg(3);
BENCHMARK(BM_PlaceZoomed2x)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(0)->Arg(1)->Arg(3);
BENCHMARK(BM_PlacePanned)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(0)->Arg(1)->Arg(3);
BENCHMARK(BM_PlaceFramedOn720p)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(0)->Arg(1)->Arg(3);
BENCHMARK(BM_PlaceFramedSse2)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(0)->Arg(3);
BENCHMARK(BM_DemoFramed)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(0)->Arg(1)->Arg(3);
BENCHMARK(BM_DemoZoomed2x)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(0)->Arg(1)->Arg(3);
BENCHMARK(BM_DemoPanned)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(0)->Arg(1)->Arg(3);
BENCHMARK(BM_DemoFramedOn720p)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(0)->Arg(1)->Arg(3);

}  // namespace
}  // namespace tavix
