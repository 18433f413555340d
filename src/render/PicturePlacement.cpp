#include "render/PicturePlacement.h"

#include "base/log/Log.h"
#include "platform/gl/GlTexture.h"
#include "render/FramePass.h"
#include "render/Minification.h"
#include "render/PictureLevels.h"
#include "render/PictureSampling.h"
#include "render/PictureSamplingKernels.h"
#include "render/PlacementWorkers.h"
#include "render/PreviewRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace tavix {
namespace {

// How far (output pixels) the picture's corners may sit from an axis-aligned, unskewed placement and still
// count as one: far below the 1/256 of a texel the sampler's weights can tell.
constexpr double kAxisAlignedTolerancePx = 0.001;
// The rasteriser snaps vertex positions to 1/256 of a pixel.
constexpr double kVertexSnap = 256;

struct OutputPoint {
    double x = 0;
    double y = 0;
};

// Where picture point (u, v) lands on the output (pixels from the top-left corner), as the frame pass's vertex
// shader places it; nothing behind the camera.
std::optional<OutputPoint> projectToOutput(const Matrix4f& mvp, double u, double v, double outputWidth,
                                           double outputHeight) {
    const double model[2] = {u - 0.5, 0.5 - v};
    std::array<double, 4> clip{};
    for (size_t row = 0; row < 4; ++row)
        clip[row] = double{mvp.m[0][row]} * model[0] + double{mvp.m[1][row]} * model[1] + double{mvp.m[3][row]};
    if (!(clip[3] > 1e-6)) return std::nullopt;
    return OutputPoint{(clip[0] / clip[3] * 0.5 + 0.5) * outputWidth, (0.5 - clip[1] / clip[3] * 0.5) * outputHeight};
}

// The level of detail the sampler derives from rho, the texels per output pixel along the axis that shrinks
// most: half the log2 of rho squared (it spares the square root), the log2 taken piecewise linear between
// powers of two (exponent + mantissa - 1), as llvmpipe does.
double samplerLod(double rho) {
    int exponent = 0;
    const double mantissa = std::frexp(rho * rho, &exponent);  // rho^2 = mantissa x 2^exponent, mantissa in [0.5, 1)
    return 0.5 * (exponent - 1 + (2 * mantissa - 1));
}

// True when mip levels 1..levels each halve an even-sized level above them: exactly what a 2x2 box of the
// planes gives.
bool halvesEvenly(int width, int height, int levels) {
    for (int k = 0; k < levels; ++k)
        if ((width >> k) % 2 != 0 || (height >> k) % 2 != 0) return false;
    return true;
}

}  // namespace

std::optional<PicturePlacement> picturePlacement(const PreviewRenderer& renderer, const CameraPose& pose,
                                                 const CameraPose& previous, const ContentRect& rect, int pictureWidth,
                                                 int pictureHeight, int outputWidth, int outputHeight) {
    if (pictureWidth < 2 || pictureHeight < 2 || pictureWidth % 2 || pictureHeight % 2 || outputWidth < 2 ||
        outputHeight < 2 || outputWidth % 2 || outputHeight % 2)
        return std::nullopt;
    const double width = outputWidth, height = outputHeight;
    const double outputAspect = width / height;
    const std::optional<Matrix4f> mvp = renderer.makeMVP(pose, rect.origin, rect.size, outputAspect);
    if (!mvp) return std::nullopt;

    // Motion blur as the frame pass decides it: a still frame takes one sample per pixel.
    const Matrix4f previousMvp = renderer.makeMVP(previous, rect.origin, rect.size, outputAspect).value_or(*mvp);
    const FrameUniforms uniforms =
        frameUniforms(*mvp, previousMvp, renderer.frameBlur(pose), renderer.frameCornerRadius(), rect, width, height);
    if (!isStillFrame(uniforms, *mvp, previousMvp, width, height)) return std::nullopt;

    // Flat and axis-aligned: the corners on a rectangle, the centre on its middle (no perspective).
    const auto at = [&](double u, double v) { return projectToOutput(*mvp, u, v, width, height); };
    const auto topLeft = at(0, 0), topRight = at(1, 0), bottomLeft = at(0, 1), bottomRight = at(1, 1),
               centre = at(0.5, 0.5);
    if (!topLeft || !topRight || !bottomLeft || !bottomRight || !centre) return std::nullopt;
    const auto near = [](double a, double b) { return std::abs(a - b) <= kAxisAlignedTolerancePx; };
    if (!near(topLeft->x, bottomLeft->x) || !near(topRight->x, bottomRight->x) || !near(topLeft->y, topRight->y) ||
        !near(bottomLeft->y, bottomRight->y) || !near(centre->x, (topLeft->x + topRight->x) / 2) ||
        !near(centre->y, (topLeft->y + bottomLeft->y) / 2))
        return std::nullopt;
    if (!(topRight->x > topLeft->x) || !(bottomLeft->y > topLeft->y)) return std::nullopt;  // mirrored

    PicturePlacement placement;
    placement.pictureWidth = pictureWidth;
    placement.pictureHeight = pictureHeight;
    placement.outputWidth = outputWidth;
    placement.outputHeight = outputHeight;
    placement.originX = topLeft->x;
    placement.originY = topLeft->y;
    placement.scaleX = (topRight->x - topLeft->x) / pictureWidth;
    placement.scaleY = (bottomLeft->y - topLeft->y) / pictureHeight;
    const auto snap = [](double v) { return std::round(v * kVertexSnap) / kVertexSnap; };
    placement.quadLeft = snap(topLeft->x);
    placement.quadTop = snap(topLeft->y);
    placement.quadRight = snap(topRight->x);
    placement.quadBottom = snap(bottomLeft->y);

    // The texture has mip levels exactly when the frame pass draws it smaller than its source.
    const double rho = std::max(1 / placement.scaleX, 1 / placement.scaleY);
    if (rho > 1 && isDrawnSmallerThanSource(*mvp, pictureWidth, pictureHeight, width, height)) {
        const double lod = samplerLod(rho);
        const int lastLevel = gl::GlTexture::fullChainLevels(pictureWidth, pictureHeight);
        placement.level = std::min(static_cast<int>(std::floor(lod)), lastLevel);
        placement.nextLevelWeight =
            placement.level < lastLevel ? static_cast<int>((lod - std::floor(lod)) * AxisTaps::kTapUnit) : 0;
        const int deepest = placement.level + (placement.nextLevelWeight > 0 ? 1 : 0);
        if (!halvesEvenly(pictureWidth, pictureHeight, deepest)) return std::nullopt;
    }

    placement.rectLeft = uniforms.rectOriginX * uniforms.outputWidth;
    placement.rectTop = uniforms.rectOriginY * uniforms.outputHeight;
    placement.rectWidth = uniforms.rectWidth * uniforms.outputWidth;
    placement.rectHeight = uniforms.rectHeight * uniforms.outputHeight;
    placement.cornerRadius = uniforms.cornerRadius * std::min(placement.rectWidth, placement.rectHeight);
    return placement;
}

namespace {

// The coverage of one output row: pixels drawnBegin..drawnEnd-1 are drawn, fullBegin..fullEnd-1 of them
// opaquely; the others with the 8-bit alphas kept for them.
struct RowCoverage {
    int drawnBegin = 0;
    int drawnEnd = 0;
    int fullBegin = 0;
    int fullEnd = 0;
    std::vector<uint8_t> leftAlphas;   // drawnBegin..fullBegin-1
    std::vector<uint8_t> rightAlphas;  // fullEnd..drawnEnd-1

    uint8_t alphaAt(int x) const {
        if (x < drawnBegin || x >= drawnEnd) return 0;
        if (x < fullBegin) return leftAlphas[static_cast<size_t>(x - drawnBegin)];
        if (x >= fullEnd) return rightAlphas[static_cast<size_t>(x - fullEnd)];
        return 255;
    }
};

// The frame shader's coverage of the pixel centred at (x, y) (output pixels, top-left origin) by the rounded
// content rectangle, in its single precision, as the 8-bit alpha it blends with.
uint8_t clipAlpha(const PicturePlacement& p, float x, float y) {
    const float halfWidth = 0.5f * p.rectWidth, halfHeight = 0.5f * p.rectHeight;
    const float centreX = p.rectLeft + halfWidth, centreY = p.rectTop + halfHeight;
    const float r = std::clamp(p.cornerRadius, 0.0f, std::min(halfWidth, halfHeight));
    const float qx = std::abs(x - centreX) - halfWidth + r, qy = std::abs(y - centreY) - halfHeight + r;
    const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    const float coverage = p.cornerRadius > 0 ? std::clamp(0.5f - d, 0.0f, 1.0f) : (d <= 0 ? 1.0f : 0.0f);
    return static_cast<uint8_t>(std::lround(coverage * 255));
}

RowCoverage rowCoverage(const PicturePlacement& p, int row) {
    RowCoverage coverage;
    const double centreY = row + 0.5;
    if (centreY < p.quadTop || centreY >= p.quadBottom) return coverage;
    // Pixel centres from the quad's left edge (inclusive) to its right one (exclusive).
    const int begin = std::clamp(static_cast<int>(std::ceil(p.quadLeft - 0.5)), 0, p.outputWidth);
    const int end = std::clamp(static_cast<int>(std::ceil(p.quadRight - 0.5)), 0, p.outputWidth);
    const auto alpha = [&](int x) { return clipAlpha(p, static_cast<float>(x + 0.5), static_cast<float>(centreY)); };
    // The clip is convex: alpha rises from 0 to 255 and falls again along a row.
    int drawnBegin = begin, drawnEnd = end;
    while (drawnBegin < drawnEnd && alpha(drawnBegin) == 0) ++drawnBegin;
    while (drawnEnd > drawnBegin && alpha(drawnEnd - 1) == 0) --drawnEnd;
    int fullBegin = drawnBegin, fullEnd = drawnEnd;
    while (fullBegin < drawnEnd && alpha(fullBegin) < 255) coverage.leftAlphas.push_back(alpha(fullBegin++));
    if (fullBegin == drawnEnd) {
        fullEnd = drawnEnd;
    } else {
        while (fullEnd > fullBegin && alpha(fullEnd - 1) < 255) --fullEnd;
        for (int x = fullEnd; x < drawnEnd; ++x) coverage.rightAlphas.push_back(alpha(x));
    }
    coverage.drawnBegin = drawnBegin;
    coverage.drawnEnd = drawnEnd;
    coverage.fullBegin = fullBegin;
    coverage.fullEnd = fullEnd;
    return coverage;
}

// The taps of one mip level in both directions.
struct LevelTaps {
    AxisTaps lumaX, lumaY;                // output pixels on the level's luma
    AxisTaps chromaX, chromaY;            // output chroma samples (pixel pairs) on the level's chroma
    AxisTaps chromaPixelX, chromaPixelY;  // output pixels on the level's chroma
};

LevelTaps levelTaps(const PicturePlacement& p, int level, bool halvedChroma) {
    const AxisMap mapX{p.originX, p.scaleX, p.pictureWidth}, mapY{p.originY, p.scaleY, p.pictureHeight};
    const int width = std::max(1, p.pictureWidth >> level), height = std::max(1, p.pictureHeight >> level);
    LevelTaps taps;
    taps.lumaX = pixelTaps(mapX, p.outputWidth, width, false);
    taps.lumaY = pixelTaps(mapY, p.outputHeight, height, false);
    taps.chromaX = pairTaps(mapX, p.outputWidth, width, halvedChroma);
    taps.chromaY = pairTaps(mapY, p.outputHeight, height, halvedChroma);
    taps.chromaPixelX = pixelTaps(mapX, p.outputWidth, width, halvedChroma);
    taps.chromaPixelY = pixelTaps(mapY, p.outputHeight, height, halvedChroma);
    return taps;
}

// The level-0 pixels that `taps` (on a plane 2^scaleShift level-0 pixels a sample) reach from outputs
// begin..end-1, added to `region`.
void widenToReach(const AxisTaps& taps, int begin, int end, int scaleShift, int& low, int& high) {
    begin = std::max(begin, 0);
    end = std::min(end, taps.size());
    if (begin >= end) return;
    low = std::min(low, taps.first[static_cast<size_t>(begin)] << scaleShift);
    high = std::max(high, (taps.first[static_cast<size_t>(end - 1)] + taps.count) << scaleShift);
}

// What depends only on the placement: made once, used for every frame placed the same way.
struct PlacementPlan {
    PicturePlacement placement;
    std::vector<RowCoverage> rows;
    // The sampled level and the next one; level 0 twice over: its chroma halved (the decoded 4:2:0 planes) and
    // full size (planes whose clipped colours were worked out pixel by pixel).
    std::vector<LevelTaps> levels;
    std::optional<LevelTaps> fullChromaLevel0;
    int deepest = 0;
    // The part of the picture the drawn pixels read, in whole blocks of the deepest level; empty when nothing
    // of the picture is drawn.
    PictureRegion region;

    explicit PlacementPlan(const PicturePlacement& p) : placement(p) {
        rows.reserve(static_cast<size_t>(p.outputHeight));
        for (int row = 0; row < p.outputHeight; ++row) rows.push_back(rowCoverage(p, row));
        const int levelCount = p.nextLevelWeight > 0 ? 2 : 1;
        for (int k = 0; k < levelCount; ++k) levels.push_back(levelTaps(p, p.level + k, p.level + k == 0));
        if (p.level == 0) fullChromaLevel0 = levelTaps(p, 0, false);
        deepest = p.level + levelCount - 1;
        region = readRegion();
    }

private:
    PictureRegion readRegion() const {
        const PicturePlacement& p = placement;
        int columnBegin = p.outputWidth, columnEnd = 0, rowBegin = p.outputHeight, rowEnd = 0;
        for (int row = 0; row < p.outputHeight; ++row) {
            const RowCoverage& coverage = rows[static_cast<size_t>(row)];
            if (coverage.drawnBegin >= coverage.drawnEnd) continue;
            columnBegin = std::min(columnBegin, coverage.drawnBegin);
            columnEnd = std::max(columnEnd, coverage.drawnEnd);
            rowBegin = std::min(rowBegin, row);
            rowEnd = std::max(rowEnd, row + 1);
        }
        if (columnBegin >= columnEnd) return {};
        int left = p.pictureWidth, right = 0, top = p.pictureHeight, bottom = 0;
        const auto reach = [&](const LevelTaps& taps, int level, bool halvedChroma) {
            const int chromaShift = halvedChroma ? 1 : level;
            widenToReach(taps.lumaX, columnBegin, columnEnd, level, left, right);
            widenToReach(taps.lumaY, rowBegin, rowEnd, level, top, bottom);
            widenToReach(taps.chromaX, columnBegin / 2, (columnEnd + 1) / 2, chromaShift, left, right);
            widenToReach(taps.chromaY, rowBegin / 2, (rowEnd + 1) / 2, chromaShift, top, bottom);
            widenToReach(taps.chromaPixelX, columnBegin, columnEnd, chromaShift, left, right);
            widenToReach(taps.chromaPixelY, rowBegin, rowEnd, chromaShift, top, bottom);
        };
        for (size_t k = 0; k < levels.size(); ++k) {
            const int level = p.level + static_cast<int>(k);
            reach(levels[k], level, level == 0);
        }
        if (fullChromaLevel0) reach(*fullChromaLevel0, 0, false);
        const int unit = 1 << std::max(deepest, 1);
        const auto down = [&](int v, int size) { return std::clamp(v / unit * unit, 0, size); };
        const auto up = [&](int v, int size) { return std::clamp((v + unit - 1) / unit * unit, 0, size); };
        return PictureRegion{down(left, p.pictureWidth), down(top, p.pictureHeight), up(right, p.pictureWidth),
                             up(bottom, p.pictureHeight)};
    }
};

// Output chroma rows per band of work (twice as many luma rows).
constexpr int kChromaBandRows = 8;

// Buffers of one thread, reused from frame to frame.
struct RowScratch {
    std::vector<uint16_t> vertical, finer, coarser;
};

uint8_t blend(int colour, int backdrop, int alpha) {
    return static_cast<uint8_t>((colour * alpha + backdrop * (255 - alpha) + 127) / 255);
}

// The trilinear mix of the two levels' 8.8 values, rounded to 8 bits.
inline int mixLevels(int finer, int coarser, int weight) {
    const int mixed = weight > 0 ? (finer * (AxisTaps::kTapUnit - weight) + coarser * weight + 128) >> 8 : finer;
    return (mixed + 128) >> 8;
}

// One frame's placement: what every band of rows reads.
struct FrameRows {
    const PlacementPlan& plan;
    const LevelPlanes* levels[2];
    const LevelTaps* taps[2];
    int weight;
    media::I420Image& output;

    void placeLumaRow(int row, RowScratch& scratch) const {
        const RowCoverage& coverage = plan.rows[static_cast<size_t>(row)];
        if (coverage.drawnBegin >= coverage.drawnEnd) return;
        const int begin = coverage.drawnBegin, end = coverage.drawnEnd;
        scratch.finer.resize(static_cast<size_t>(output.width));
        scratch.coarser.resize(static_cast<size_t>(output.width));
        resampleRow(levels[0]->y, taps[0]->lumaX, begin, end, taps[0]->lumaY, row, scratch.finer.data(),
                    scratch.vertical);
        if (weight > 0)
            resampleRow(levels[1]->y, taps[1]->lumaX, begin, end, taps[1]->lumaY, row, scratch.coarser.data(),
                        scratch.vertical);
        uint8_t* out = output.y.data() + static_cast<size_t>(row) * static_cast<size_t>(output.width);
        const uint16_t* finer = scratch.finer.data() - begin;
        const uint16_t* coarser = scratch.coarser.data() - begin;
        const auto value = [&](int x) {
            return weight > 0 ? mixLevels(finer[x], coarser[x], weight) : (finer[x] + 128) >> 8;
        };
        for (int x = begin; x < coverage.fullBegin; ++x) out[x] = blend(value(x), out[x], coverage.alphaAt(x));
        if (coverage.fullBegin < coverage.fullEnd)
            samplingKernels().mix(finer + coverage.fullBegin, coarser + coverage.fullBegin, weight,
                                  coverage.fullEnd - coverage.fullBegin, out + coverage.fullBegin);
        for (int x = std::max(coverage.fullEnd, coverage.fullBegin); x < end; ++x)
            out[x] = blend(value(x), out[x], coverage.alphaAt(x));
    }

    void placeChromaRow(int chromaRow, RowScratch& scratch) const {
        const int width = output.width;
        const RowCoverage& top = plan.rows[static_cast<size_t>(2 * chromaRow)];
        const RowCoverage& bottom = plan.rows[static_cast<size_t>(2 * chromaRow + 1)];
        const bool topDrawn = top.drawnBegin < top.drawnEnd, bottomDrawn = bottom.drawnBegin < bottom.drawnEnd;
        if (!topDrawn && !bottomDrawn) return;
        const int drawnBegin = std::min(topDrawn ? top.drawnBegin : width, bottomDrawn ? bottom.drawnBegin : width) / 2;
        const int drawnEnd = (std::max(topDrawn ? top.drawnEnd : 0, bottomDrawn ? bottom.drawnEnd : 0) + 1) / 2;
        // Samples whose four pixels are all drawn opaquely take the pair taps; the others are blended pixel by pixel.
        int fullBegin = (std::max(top.fullBegin, bottom.fullBegin) + 1) / 2;
        int fullEnd = std::min(top.fullEnd, bottom.fullEnd) / 2;
        if (!topDrawn || !bottomDrawn || top.fullBegin >= top.fullEnd || bottom.fullBegin >= bottom.fullEnd ||
            fullBegin >= fullEnd)
            fullBegin = fullEnd = drawnBegin;
        scratch.finer.resize(static_cast<size_t>(width));
        scratch.coarser.resize(static_cast<size_t>(width));
        for (int plane = 0; plane < 2; ++plane) {
            const auto source = [&](int k) { return plane == 0 ? levels[k]->u : levels[k]->v; };
            uint8_t* out = (plane == 0 ? output.u.data() : output.v.data()) +
                           static_cast<size_t>(chromaRow) * static_cast<size_t>(output.chromaWidth());
            if (fullBegin < fullEnd) {
                resampleRow(source(0), taps[0]->chromaX, fullBegin, fullEnd, taps[0]->chromaY, chromaRow,
                            scratch.finer.data(), scratch.vertical);
                if (weight > 0)
                    resampleRow(source(1), taps[1]->chromaX, fullBegin, fullEnd, taps[1]->chromaY, chromaRow,
                                scratch.coarser.data(), scratch.vertical);
                samplingKernels().mix(scratch.finer.data(), scratch.coarser.data(), weight, fullEnd - fullBegin,
                                      out + fullBegin);
            }
            const auto blendSample = [&](int x) {
                int sum = 0, alphas = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const int px = 2 * x + dx, py = 2 * chromaRow + dy;
                        const uint8_t alpha = plan.rows[static_cast<size_t>(py)].alphaAt(px);
                        if (alpha == 0) continue;
                        const int finer = resampleAt(source(0), taps[0]->chromaPixelX, px, taps[0]->chromaPixelY, py);
                        const int coarser =
                            weight > 0 ? resampleAt(source(1), taps[1]->chromaPixelX, px, taps[1]->chromaPixelY, py)
                                       : 0;
                        sum += mixLevels(finer, coarser, weight) * alpha;
                        alphas += alpha;
                    }
                out[x] = static_cast<uint8_t>((sum + out[x] * (4 * 255 - alphas) + 510) / 1020);
            };
            for (int x = drawnBegin; x < fullBegin; ++x) blendSample(x);
            for (int x = fullEnd; x < drawnEnd; ++x) blendSample(x);
        }
    }
};

// Buffers and caches of the calling thread.
struct Workspace {
    std::unique_ptr<PlacementPlan> plan;
    PictureLevels levels;
};

}  // namespace

void placePicture(const media::I420Image& picture, const PicturePlacement& placement, media::I420Image& output,
                  PlacementWorkers* workers) {
    if (picture.width != placement.pictureWidth || picture.height != placement.pictureHeight ||
        output.width != placement.outputWidth || output.height != placement.outputHeight) {
        TAVIX_LOG("render", error, "picture placement for %dx%d on %dx%d given %dx%d on %dx%d", placement.pictureWidth,
                  placement.pictureHeight, placement.outputWidth, placement.outputHeight, picture.width, picture.height,
                  output.width, output.height);
        return;
    }
    thread_local Workspace work;
    if (!work.plan || work.plan->placement != placement) work.plan = std::make_unique<PlacementPlan>(placement);
    const PlacementPlan& plan = *work.plan;
    if (plan.region.left >= plan.region.right || plan.region.top >= plan.region.bottom) return;
    work.levels.build(picture, plan.region, plan.deepest, workers);

    const int weight = placement.nextLevelWeight;
    FrameRows frame{plan,
                    {&work.levels.level(placement.level), weight > 0 ? &work.levels.level(plan.deepest) : nullptr},
                    {&plan.levels[0], weight > 0 ? &plan.levels[1] : nullptr},
                    weight,
                    output};
    if (placement.level == 0 && !frame.levels[0]->halvedChroma) frame.taps[0] = &*plan.fullChromaLevel0;
    const int chromaRows = output.chromaHeight();
    runParts(workers, (chromaRows + kChromaBandRows - 1) / kChromaBandRows, [&](int band) {
        thread_local RowScratch scratch;
        const int first = band * kChromaBandRows, last = std::min(chromaRows, first + kChromaBandRows);
        for (int chromaRow = first; chromaRow < last; ++chromaRow) {
            frame.placeLumaRow(2 * chromaRow, scratch);
            frame.placeLumaRow(2 * chromaRow + 1, scratch);
            frame.placeChromaRow(chromaRow, scratch);
        }
    });
}

}  // namespace tavix
