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

    // True when every luma in lumaMin..lumaMax with this chroma sample converts to RGB without clipping.
    bool keeps(uint8_t u, uint8_t v, uint8_t lumaMin, uint8_t lumaMax) const {
        const LumaRange& range = kept_[static_cast<size_t>(u) << 8 | v];
        return lumaMin >= range.low && lumaMax <= range.high;
    }
    // The pixel after the round trip through clipped RGB.
    static YuvSample roundTrip(uint8_t y, uint8_t u, uint8_t v);

private:
    PictureGamut();
    struct LumaRange {
        uint8_t low = 0;
        uint8_t high = 0;  // low > high: no luma keeps this chroma sample
    };
    std::array<LumaRange, 65536> kept_;
};

}  // namespace tavix
