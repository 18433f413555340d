#include "render/PictureGamut.h"

#include "platform/media/RangeExpansion.h"

#include <algorithm>
#include <cmath>

namespace tavix {
namespace {

// BT.709 (Kr 0.2126, Kb 0.0722): full-range YUV to RGB, and RGB to limited-range YUV.
constexpr double kR = 0.2126, kB = 0.0722, kG = 1 - kR - kB;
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

uint8_t toByte(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

const PictureGamut& PictureGamut::instance() {
    static const PictureGamut gamut;
    return gamut;
}

PictureGamut::PictureGamut() {
    const Expanded& e = expandedValues();
    for (int u = 0; u < 256; ++u)
        for (int v = 0; v < 256; ++v) {
            const double cu = e.chroma[static_cast<size_t>(u)] - 128.0, cv = e.chroma[static_cast<size_t>(v)] - 128.0;
            // Each channel is full-range luma plus an offset from the chroma sample.
            const double offsets[3] = {kVToR * cv, kUToG * cu + kVToG * cv, kUToB * cu};
            const double lowest = *std::min_element(std::begin(offsets), std::end(offsets));
            const double highest = *std::max_element(std::begin(offsets), std::end(offsets));
            // Full-range luma rises with limited-range luma: the kept lumas are one run.
            int low = 0, high = 255;
            while (low < 256 && e.luma[static_cast<size_t>(low)] + lowest < -kClipMargin) ++low;
            while (high >= 0 && e.luma[static_cast<size_t>(high)] + highest > 255 + kClipMargin) --high;
            LumaRange& range = kept_[static_cast<size_t>(u) << 8 | static_cast<size_t>(v)];
            if (low > high) {
                range = {255, 0};
            } else {
                range = {static_cast<uint8_t>(low), static_cast<uint8_t>(high)};
            }
        }
}

YuvSample PictureGamut::roundTrip(uint8_t y, uint8_t u, uint8_t v) {
    const Expanded& e = expandedValues();
    const double luma = e.luma[y], cu = e.chroma[u] - 128.0, cv = e.chroma[v] - 128.0;
    const double r = toByte(luma + kVToR * cv), g = toByte(luma + kUToG * cu + kVToG * cv),
                 b = toByte(luma + kUToB * cu);
    const double fullLuma = kR * r + kG * g + kB * b;
    return YuvSample{toByte(16 + kLumaScale * fullLuma), toByte(128 + kChromaScale * (b - fullLuma) / kUToB),
                     toByte(128 + kChromaScale * (r - fullLuma) / kVToR)};
}

}  // namespace tavix
