// What a decoded picture's pixels are once they reach the output through RGB: BT.709 limited-range YUV
// expanded to full range, converted to 8-bit RGB (as the decoder's converter does, clipped to 0..255), and
// converted back to BT.709 limited-range YUV (as the export's converter does). Where no channel is clipped the
// round trip gives the pixel back (within a level of rounding); where one is (saturated colours against light
// or dark neighbours share one chroma sample in 4:2:0), luma and chroma move, often by tens of levels, and a
// resampler working on the YUV planes has to start from the moved values.
// Thread: any (the table is built once, on first use, thread-safely). Pure functions otherwise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavix {

struct YuvSample {
    uint8_t y = 0;
    uint8_t u = 0;
    uint8_t v = 0;
};

class PictureGamut {
public:
    static const PictureGamut& instance();

    struct LumaRange {
        uint8_t low = 0;
        uint8_t high = 0;  // low > high: no luma keeps this chroma sample
        bool has(uint8_t luma) const { return luma >= low && luma <= high; }
    };
    // The lumas that convert to RGB without clipping with this chroma sample.
    const LumaRange& keptLumas(uint8_t u, uint8_t v) const { return kept_[static_cast<size_t>(u) << 8 | v]; }
    // True when every luma in lumaMin..lumaMax with this chroma sample converts to RGB without clipping.
    bool keeps(uint8_t u, uint8_t v, uint8_t lumaMin, uint8_t lumaMax) const {
        const LumaRange& range = keptLumas(u, v);
        return lumaMin >= range.low && lumaMax <= range.high;
    }
    // The pixel after the round trip through clipped RGB, in 20-bit fixed point: the bytes of the exact formula
    // but for 2k of the 16.7M inputs, a level apart (their exact values lie that close to a rounding half).
    YuvSample roundTrip(uint8_t y, uint8_t u, uint8_t v) const;

private:
    PictureGamut();
    std::array<LumaRange, 65536> kept_;

    static constexpr int kFixedBits = 20;
    static constexpr int kFixedHalf = 1 << (kFixedBits - 1);
    // What a chroma sample adds to each RGB channel (fixed point); U gives no red, V no blue.
    struct ChromaOffsets {
        int red = 0;
        int green = 0;
        int blue = 0;
    };
    std::array<uint8_t, 256> luma_{};  // full-range luma of each limited-range one
    std::array<ChromaOffsets, 256> uOffsets_{}, vOffsets_{};
    // RGB to limited-range Y, U, V: the weights of R, G, B and the offset with the rounding half (fixed point).
    std::array<int, 4> toLuma_{}, toU_{}, toV_{};
};

}  // namespace tavix
