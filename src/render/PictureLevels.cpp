#include "render/PictureLevels.h"

#include "render/PictureGamut.h"
#include "render/PlacementWorkers.h"

#include <algorithm>
#include <cstring>

#include <emmintrin.h>

namespace tavix {
namespace {

// Level-0 rows per band of work: enough to keep a thread busy between hand-overs, few enough to spread.
constexpr int kBandRows = 64;

Plane planeOf(std::vector<uint8_t>& pixels, int width, int height) {
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    return Plane{pixels.data(), width, width, height};
}

uint8_t* mutableRow(const Plane& plane, int y) { return const_cast<uint8_t*>(plane.row(y)); }

// Adds to `clips` the blocks of block rows blockTop..blockBottom-1, columns blockLeft..blockRight-1, whose four
// lumas do not all keep their chroma sample through RGB.
void findClippingBlocks(const media::I420Image& picture, int blockLeft, int blockRight, int blockTop, int blockBottom,
                        std::vector<ClippingBlock>& clips) {
    const PictureGamut& gamut = PictureGamut::instance();
    const int width = picture.width, chromaWidth = picture.chromaWidth();
    const __m128i evenBytes = _mm_set1_epi16(0x00ff);
    alignas(16) uint16_t lows[8], highs[8];
    for (int by = blockTop; by < blockBottom; ++by) {
        const uint8_t* top = picture.y.data() + static_cast<size_t>(2 * by) * static_cast<size_t>(width);
        const uint8_t* bottom = top + width;
        const uint8_t* u = picture.u.data() + static_cast<size_t>(by) * static_cast<size_t>(chromaWidth);
        const uint8_t* v = picture.v.data() + static_cast<size_t>(by) * static_cast<size_t>(chromaWidth);
        const auto check = [&](int bx, int low, int high) {
            const PictureGamut::LumaRange& kept = gamut.keptLumas(u[bx], v[bx]);
            if (low < kept.low || high > kept.high)
                clips.push_back(ClippingBlock{static_cast<uint16_t>(bx), static_cast<uint16_t>(by), kept});
        };
        int bx = blockLeft;
        for (; bx + 8 <= blockRight; bx += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 2 * bx));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 2 * bx));
            const __m128i low = _mm_min_epu8(a, b), high = _mm_max_epu8(a, b);
            _mm_store_si128(reinterpret_cast<__m128i*>(lows),
                            _mm_min_epi16(_mm_and_si128(low, evenBytes), _mm_srli_epi16(low, 8)));
            _mm_store_si128(reinterpret_cast<__m128i*>(highs),
                            _mm_max_epi16(_mm_and_si128(high, evenBytes), _mm_srli_epi16(high, 8)));
            for (int i = 0; i < 8; ++i) check(bx + i, lows[i], highs[i]);
        }
        for (; bx < blockRight; ++bx) {
            const uint8_t lumas[4] = {top[2 * bx], top[2 * bx + 1], bottom[2 * bx], bottom[2 * bx + 1]};
            const auto [low, high] = std::minmax_element(std::begin(lumas), std::end(lumas));
            check(bx, *low, *high);
        }
    }
}

// The round trip of the pixels that clip, remembered per thread: screen content repeats a few colours, and
// looking one up costs a fraction of working it out. Direct-mapped; a pure function's values stay right.
class RoundTripMemo {
public:
    YuvSample operator()(const PictureGamut& gamut, uint8_t y, uint8_t u, uint8_t v) {
        const uint32_t key = static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(u) << 8 | v;
        const size_t slot = (key * 2654435761u) >> (32 - kSlotBits);
        if (keys_[slot] != key + 1) {
            keys_[slot] = key + 1;
            values_[slot] = gamut.roundTrip(y, u, v);
        }
        return values_[slot];
    }

private:
    static constexpr int kSlotBits = 12;
    std::array<uint32_t, size_t{1} << kSlotBits> keys_{};  // key + 1 of the value held, 0 for none
    std::array<YuvSample, size_t{1} << kSlotBits> values_{};
};

// Rows top..bottom-1, columns left..right-1 of the full-size level 0: the decoded luma, and each chroma sample
// repeated over its block; then the pixels of the clipping blocks that clip, as they come back through RGB.
void fillClippedLevelZero(const media::I420Image& picture, const LevelPlanes& level, int left, int right, int top,
                          int bottom, const std::vector<ClippingBlock>& clips) {
    const int width = picture.width, chromaWidth = picture.chromaWidth();
    for (int y = top; y < bottom; ++y) {
        std::memcpy(mutableRow(level.y, y) + left, picture.y.data() + static_cast<size_t>(y) * width + left,
                    static_cast<size_t>(right - left));
        const uint8_t* chroma[2] = {picture.u.data() + static_cast<size_t>(y / 2) * chromaWidth,
                                    picture.v.data() + static_cast<size_t>(y / 2) * chromaWidth};
        uint8_t* out[2] = {mutableRow(level.u, y), mutableRow(level.v, y)};
        for (int plane = 0; plane < 2; ++plane) {
            int x = left;
            for (; x + 32 <= right; x += 32) {
                const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chroma[plane] + x / 2));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out[plane] + x), _mm_unpacklo_epi8(samples, samples));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out[plane] + x + 16), _mm_unpackhi_epi8(samples, samples));
            }
            for (; x < right; ++x) out[plane][x] = chroma[plane][x / 2];
        }
    }
    const PictureGamut& gamut = PictureGamut::instance();
    thread_local RoundTripMemo memo;
    RoundTripMemo& roundTrip = memo;  // the thread's memo found once, not at every pixel
    const uint8_t* const lumas = picture.y.data();
    uint8_t* const outY = mutableRow(level.y, 0);
    uint8_t* const outU = mutableRow(level.u, 0);
    uint8_t* const outV = mutableRow(level.v, 0);
    // Clipping areas are mostly one flat colour: the pixel before is the first place to look. Plain locals, so
    // that they stay in registers across the byte stores.
    uint32_t lastKey = ~0u;
    uint8_t lastY = 0, lastU = 0, lastV = 0;
    for (const ClippingBlock& block : clips) {
        const size_t chroma = size_t{block.y} * static_cast<size_t>(chromaWidth) + size_t{block.x};
        const uint8_t u = picture.u[chroma], v = picture.v[chroma];
        const PictureGamut::LumaRange kept = block.kept;
        const size_t topLeft = 2 * size_t{block.y} * static_cast<size_t>(width) + 2 * size_t{block.x};
        for (size_t row = 0; row < 2; ++row)
            for (size_t column = 0; column < 2; ++column) {
                const size_t at = topLeft + row * static_cast<size_t>(width) + column;
                const uint8_t luma = lumas[at];
                if (kept.has(luma)) continue;
                const uint32_t key = static_cast<uint32_t>(luma) << 16 | static_cast<uint32_t>(u) << 8 | v;
                if (key != lastKey) {
                    const YuvSample s = roundTrip(gamut, luma, u, v);
                    lastKey = key;
                    lastY = s.y;
                    lastU = s.u;
                    lastV = s.v;
                }
                outY[at] = lastY;
                outU[at] = lastU;
                outV[at] = lastV;
            }
    }
}

// Copies rows top..bottom-1, columns left..right-1 of the picture (both even) into `kept`, a picture of the same
// size, and tells whether they differed from what it held.
bool keepRows(const media::I420Image& picture, media::I420Image& kept, int left, int right, int top, int bottom) {
    bool differed = false;
    const auto keep = [&](const std::vector<uint8_t>& from, std::vector<uint8_t>& to, int width, int columnBegin,
                          int columnEnd, int rowBegin, int rowEnd) {
        const size_t length = static_cast<size_t>(columnEnd - columnBegin);
        for (int y = rowBegin; y < rowEnd; ++y) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(columnBegin);
            if (!differed && std::memcmp(from.data() + at, to.data() + at, length) == 0) continue;
            differed = true;
            std::memcpy(to.data() + at, from.data() + at, length);
        }
    };
    keep(picture.y, kept.y, picture.width, left, right, top, bottom);
    keep(picture.u, kept.u, picture.chromaWidth(), left / 2, right / 2, top / 2, bottom / 2);
    keep(picture.v, kept.v, picture.chromaWidth(), left / 2, right / 2, top / 2, bottom / 2);
    return differed;
}

}  // namespace

void PictureLevels::build(const media::I420Image& picture, const PictureRegion& region, int deepest,
                          PlacementWorkers* workers) {
    // Bands of whole blocks of the deepest level, so that each band halves only what it made.
    const int bandHeight = std::max(kBandRows, 1 << deepest);
    const int bands = std::max(0, (region.bottom - region.top + bandHeight - 1) / bandHeight);
    const auto bandRows = [&](int band, int& top, int& bottom) {
        top = region.top + band * bandHeight;
        bottom = std::min(region.bottom, top + bandHeight);
    };
    // Screen recordings change a little from frame to frame: a band whose samples are the ones the last build
    // saw, over the same region, keeps its levels.
    const bool sameLayout = built_ && region == builtRegion_ && deepest == builtDeepest_ &&
                            picture.width == kept_.width && picture.height == kept_.height;
    if (!sameLayout) kept_.resize(picture.width, picture.height);
    bandClips_.resize(static_cast<size_t>(bands));
    bandChanged_.resize(static_cast<size_t>(bands));
    runParts(workers, bands, [&](int band) {
        int top = 0, bottom = 0;
        bandRows(band, top, bottom);
        const bool changed = keepRows(picture, kept_, region.left, region.right, top, bottom) || !sameLayout;
        bandChanged_[static_cast<size_t>(band)] = changed;
        if (!changed) return;
        bandClips_[static_cast<size_t>(band)].clear();
        findClippingBlocks(picture, region.left / 2, region.right / 2, top / 2, bottom / 2,
                           bandClips_[static_cast<size_t>(band)]);
    });
    const bool clipped = clips_;
    clips_ = std::any_of(bandClips_.begin(), bandClips_.end(), [](const auto& c) { return !c.empty(); });
    // Level 0 changes form with the clipping: every band is made again.
    if (sameLayout && clips_ != clipped) std::fill(bandChanged_.begin(), bandChanged_.end(), true);
    built_ = false;  // until the levels below are made

    const int width = picture.width, height = picture.height, chromaWidth = picture.chromaWidth();
    levels_.assign(static_cast<size_t>(deepest) + 1, LevelPlanes{});
    if (clips_) {
        levels_[0] =
            LevelPlanes{planeOf(clippedLevelZero_[0], width, height), planeOf(clippedLevelZero_[1], width, height),
                        planeOf(clippedLevelZero_[2], width, height), false};
    } else {
        levels_[0] = LevelPlanes{Plane{picture.y.data(), width, width, height},
                                 Plane{picture.u.data(), chromaWidth, chromaWidth, height / 2},
                                 Plane{picture.v.data(), chromaWidth, chromaWidth, height / 2}, true};
    }
    if (belowLevelZero_.size() < static_cast<size_t>(deepest)) belowLevelZero_.resize(static_cast<size_t>(deepest));
    for (int k = 1; k <= deepest; ++k) {
        const LevelPlanes& above = levels_[static_cast<size_t>(k - 1)];
        auto& pixels = belowLevelZero_[static_cast<size_t>(k - 1)];
        const int levelWidth = width >> k, levelHeight = height >> k;
        LevelPlanes& level = levels_[static_cast<size_t>(k)];
        level.y = planeOf(pixels[0], levelWidth, levelHeight);
        level.u = above.halvedChroma ? above.u : planeOf(pixels[1], levelWidth, levelHeight);
        level.v = above.halvedChroma ? above.v : planeOf(pixels[2], levelWidth, levelHeight);
    }
    const auto remember = [&] {
        built_ = true;
        builtRegion_ = region;
        builtDeepest_ = deepest;
    };
    if (!clips_ && deepest == 0) return remember();

    runParts(workers, bands, [&](int band) {
        if (!bandChanged_[static_cast<size_t>(band)]) return;
        int top = 0, bottom = 0;
        bandRows(band, top, bottom);
        if (clips_)
            fillClippedLevelZero(picture, levels_[0], region.left, region.right, top, bottom,
                                 bandClips_[static_cast<size_t>(band)]);
        for (int k = 1; k <= deepest; ++k) {
            const LevelPlanes& above = levels_[static_cast<size_t>(k - 1)];
            const LevelPlanes& level = levels_[static_cast<size_t>(k)];
            const int rowBegin = top >> k, rowEnd = bottom >> k, columnBegin = region.left >> k,
                      columnEnd = region.right >> k;
            halveRegion(above.y, mutableRow(level.y, 0), level.y.stride, rowBegin, rowEnd, columnBegin, columnEnd);
            if (above.halvedChroma) continue;
            halveRegion(above.u, mutableRow(level.u, 0), level.u.stride, rowBegin, rowEnd, columnBegin, columnEnd);
            halveRegion(above.v, mutableRow(level.v, 0), level.v.stride, rowBegin, rowEnd, columnBegin, columnEnd);
        }
    });
    remember();
}

}  // namespace tavix
