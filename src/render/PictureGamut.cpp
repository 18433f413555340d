/*
 * Builds, once, the tables behind PictureGamut: each limited-range byte's full-range value, each
 * chroma byte's fixed-point share of red, green and blue, the RGB-to-limited-YUV weights, and for
 * every U,V pair the run of lumas keeping all channels inside 0..255. roundTrip reads only these
 * tables, so it needs no floating point.
 */
#include "render/PictureGamut.h"

#include "platform/media/RangeExpansion.h"

#include <algorithm>
#include <cmath>

namespace tavix {
namespace {

// BT.709 (Kr 0.2126, Kb 0.0722): full-range YUV to RGB, and RGB to limited-range YUV.
constexpr double kR = 0.2126, kB = 0.0722, kG = 1 - kR - kB;
// R = Y + kVToR·V and B = Y + kUToB·U, and G takes what is left so that kR·R + kG·G + kB·B is
// still Y.
constexpr double kVToR = 2 * (1 - kR), kUToB = 2 * (1 - kB);
constexpr double kUToG = -kUToB * kB / kG, kVToG = -kVToR * kR / kG;
constexpr double kLumaScale = 219.0 / 255.0, kChromaScale = 224.0 / 255.0;

// A channel counts as clipped once its exact value lies more than half a level outside 0..255: less than that
// the converter's rounding hides.
constexpr double kClipMargin = 0.5;

struct Expanded {
    std::array<uint8_t, 256> luma{};
    std::array<uint8_t, 256> chroma{};
};

// Runs the media expansion functions on every byte value once, so the tables follow exactly their
// output.
const Expanded& expandedValues() {
    static const Expanded table = [] {
        Expanded e;
        std::array<uint8_t, 256> all{};
        for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        media::expandLumaRange(all.data(), e.luma.data(), 256);
        media::expandChromaRange(all.data(), e.chroma.data(), 256);
        return e;
    }();
    return table;
}

}  // namespace

const PictureGamut& PictureGamut::instance() {
    static const PictureGamut gamut;
    return gamut;
}

PictureGamut::PictureGamut() {
    const Expanded& e = expandedValues();
    const double unit = 1 << kFixedBits;
    // Rounds to the nearest 2^-20; for example 0.5 becomes 524288.
    const auto fixed = [&](double value) { return static_cast<int>(std::lround(value * unit)); };
    for (size_t i = 0; i < 256; ++i) {
        luma_[i] = e.luma[i];
        const double c = e.chroma[i] - 128.0;
        uOffsets_[i] = {0, fixed(kUToG * c), fixed(kUToB * c)};
        vOffsets_[i] = {fixed(kVToR * c), fixed(kVToG * c), 0};
    }
    toLuma_ = {fixed(kLumaScale * kR), fixed(kLumaScale * kG), fixed(kLumaScale * kB), fixed(16.5)};
    // U and V are B - Y and R - Y, times kChromaScale over the inverse coefficient; expanding Y
    // gives the three weights, and 128.5 is the centre plus the rounding half.
    const double toU = kChromaScale / kUToB, toV = kChromaScale / kVToR;
    toU_ = {fixed(-toU * kR), fixed(-toU * kG), fixed(toU * (1 - kB)), fixed(128.5)};
    toV_ = {fixed(toV * (1 - kR)), fixed(-toV * kG), fixed(-toV * kB), fixed(128.5)};
    for (int u = 0; u < 256; ++u)
        for (int v = 0; v < 256; ++v) {
            const double cu = e.chroma[static_cast<size_t>(u)] - 128.0, cv = e.chroma[static_cast<size_t>(v)] - 128.0;
            // Each channel is full-range luma plus an offset from the chroma sample.
            const double offsets[3] = {kVToR * cv, kUToG * cu + kVToG * cv, kUToB * cu};
            // Only the most negative and the most positive offset can push a channel out of range.
            const double lowest = *std::min_element(std::begin(offsets), std::end(offsets));
            const double highest = *std::max_element(std::begin(offsets), std::end(offsets));
            // Full-range luma rises with limited-range luma: the kept lumas are one run.
            int low = 0, high = 255;
            while (low < 256 && e.luma[static_cast<size_t>(low)] + lowest < -kClipMargin) ++low;
            while (high >= 0 && e.luma[static_cast<size_t>(high)] + highest > 255 + kClipMargin) --high;
            LumaRange& range = kept_[static_cast<size_t>(u) << 8 | static_cast<size_t>(v)];
            if (low > high) {
                // An empty run: has() is false and keeps fails for every luma.
                range = {255, 0};
            } else {
                range = {static_cast<uint8_t>(low), static_cast<uint8_t>(high)};
            }
        }
}

YuvSample PictureGamut::roundTrip(uint8_t y, uint8_t u, uint8_t v) const {
    const int luma = static_cast<int>(luma_[y]) << kFixedBits;
    // Adding half before the shift rounds to nearest; the clamp is the clipping the round trip
    // models.
    const auto channel = [&](int offset) { return std::clamp((luma + offset + kFixedHalf) >> kFixedBits, 0, 255); };
    const ChromaOffsets& cu = uOffsets_[u];
    const ChromaOffsets& cv = vOffsets_[v];
    const int r = channel(cv.red), g = channel(cu.green + cv.green), b = channel(cu.blue);
    const auto limited = [&](const std::array<int, 4>& k) {
        // The offset already holds the rounding half, so the shift rounds; the clamp keeps the
        // result a byte.
        return static_cast<uint8_t>(std::clamp((k[0] * r + k[1] * g + k[2] * b + k[3]) >> kFixedBits, 0, 255));
    };
    return YuvSample{limited(toLuma_), limited(toU_), limited(toV_)};
}

}  // namespace tavix
