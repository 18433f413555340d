#include "platform/media/RangeExpansion.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavix::media {
namespace {

// (sample * kMultiplier + kOffset) >> kShift, clamped to 0..255, equals the nearest integer of
// (sample - 16) * 255 / 219 for luma and of 128 + (sample - 128) * 255 / 224 for chroma at every one of the
// 256 sample values (found by search, checked by the tests). The offset is kept as kOffsetHalf x kOffsetFactor
// so that both fit the 16-bit lanes that _mm_madd_epi16 multiplies.
struct Expansion {
    int multiplier;
    int offsetHalf;
    int offsetFactor;
    int shift;
};
constexpr Expansion kLuma{2385, -18587, 2, 11};    // offset -37174
constexpr Expansion kChroma{4663, -17627, 4, 12};  // offset -70508

inline uint8_t expandOne(uint8_t sample, const Expansion& e) {
    return static_cast<uint8_t>(std::clamp((sample * e.multiplier + e.offsetHalf * e.offsetFactor) >> e.shift, 0, 255));
}

void expand(const uint8_t* in, uint8_t* out, int count, const Expansion& e) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = _mm_set1_epi16(static_cast<int16_t>(e.offsetFactor));
    // Lane pairs (sample, factor) times (multiplier, offsetHalf).
    const __m128i coefficients = _mm_set1_epi32(
        static_cast<int>((static_cast<uint32_t>(e.offsetHalf) << 16) | static_cast<uint32_t>(e.multiplier)));
    const auto four = [&](__m128i samples16, bool high) {
        const __m128i pairs = high ? _mm_unpackhi_epi16(samples16, factor) : _mm_unpacklo_epi16(samples16, factor);
        return _mm_srai_epi32(_mm_madd_epi16(pairs, coefficients), e.shift);
    };
    for (; x + 16 <= count; x += 16) {
        const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        const __m128i low = _mm_unpacklo_epi8(samples, zero), high = _mm_unpackhi_epi8(samples, zero);
        // Packing saturates: below 0 gives 0, above 255 gives 255.
        const __m128i lowWords = _mm_packs_epi32(four(low, false), four(low, true));
        const __m128i highWords = _mm_packs_epi32(four(high, false), four(high, true));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lowWords, highWords));
    }
#endif
    for (; x < count; ++x) out[x] = expandOne(in[x], e);
}

}  // namespace

void expandLumaRange(const uint8_t* in, uint8_t* out, int count) { expand(in, out, count, kLuma); }
void expandChromaRange(const uint8_t* in, uint8_t* out, int count) { expand(in, out, count, kChroma); }

}  // namespace tavix::media
