/*
 * Vector forms of the three resampling passes. The vertical pass weighs 8-bit source rows into
 * 16-bit column sums. The horizontal passes take 2 or 4 consecutive of those sums per output and
 * produce 8.8 fixed point. The mix blends two levels' 8.8 rows down to bytes. Each vector loop
 * covers whole blocks of columns and hands the rest to the scalar loop beside it, starting where
 * the block loop stopped; samplingKernels serves the AVX2 table only when the processor reports
 * AVX2 and the path is still the default.
 */
#include "render/PictureSamplingKernels.h"

#include <atomic>
#include <cstring>

#include <immintrin.h>

namespace tavix {
namespace {

// The multiply-adds work on signed 16 bits: a vertical sum v (0..65280) enters as v - 32768 (its top bit
// flipped), and since each output's weights add up to 256, its sum comes out 256 x 32768 lower, which the
// arithmetic shift by 8 turns into an exact 32768 less: the signed 16 bits the packing keeps, flipped back after.
constexpr short kFlip = static_cast<short>(0x8000);

// Reads two adjacent 16-bit sums as one 32-bit value through memcpy, so any address may be read
// without alignment or aliasing trouble; load64 does the same for four.
inline int load32(const uint16_t* p) {
    int32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}
inline long long load64(const uint16_t* p) {
    long long value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// The plain horizontal pass, and the tail of the SSE2 ones: the sum starts at 128 so the shift by
// 8 rounds half up, e.g. weights 192 and 64 on 25600 and 25856 give (4915200 + 1654784 + 128) >> 8
// = 25664.
template <int kCount>
void horizontalScalar(const int* first, const uint16_t* weights, int begin, int end, const uint16_t* vertical, int low,
                      uint16_t* out) {
    // Weights are stored count per output from output 0, so the pointer skips ahead to output
    // begin, while out starts at output begin and vertical at column low.
    weights += static_cast<size_t>(begin) * kCount;
    for (int i = begin; i < end; ++i, weights += kCount) {
        const uint16_t* taps = vertical + (first[i] - low);
        uint32_t sum = 128;
        for (int t = 0; t < kCount; ++t) sum += static_cast<uint32_t>(weights[t]) * taps[t];
        *out++ = static_cast<uint16_t>(sum >> 8);
    }
}

// Starting at column begin lets the vector forms finish their remainder here; with one output
// row's weights adding up to 256, each sum is at most 255 x 256 = 65280 and fits a uint16_t
// unrounded.
void verticalScalar(const uint8_t* const* sources, const uint16_t* weights, int taps, int begin, int n, uint16_t* out) {
    for (int c = begin; c < n; ++c) {
        unsigned sum = 0;
        for (int t = 0; t < taps; ++t) sum += static_cast<unsigned>(weights[t]) * sources[t][c];
        out[c] = static_cast<uint16_t>(sum);
    }
}

// ---- SSE2 ----

void verticalSse2(const uint8_t* const* sources, const uint16_t* weights, int taps, int n, uint16_t* out) {
    int c = 0;
    const __m128i zero = _mm_setzero_si128();
    // Sixteen columns per step: each tap row's 16 bytes widen into two registers of eight 16-bit
    // lanes; keeping only the low 16 bits of products and sums loses nothing, since no total
    // passes 65280.
    for (; c + 16 <= n; c += 16) {
        __m128i low8 = zero, high8 = zero;
        for (int t = 0; t < taps; ++t) {
            const __m128i weight = _mm_set1_epi16(static_cast<short>(weights[t]));
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sources[t] + c));
            low8 = _mm_add_epi16(low8, _mm_mullo_epi16(_mm_unpacklo_epi8(bytes, zero), weight));
            high8 = _mm_add_epi16(high8, _mm_mullo_epi16(_mm_unpackhi_epi8(bytes, zero), weight));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), low8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c + 8), high8);
    }
    verticalScalar(sources, weights, taps, c, n, out);
}

// Four sums of weight x (v - 32768), rounded to 8.8 less 32768.
inline __m128i roundOffsetSums(__m128i sums) { return _mm_srai_epi32(_mm_add_epi32(sums, _mm_set1_epi32(128)), 8); }

void horizontal2Sse2(const int* first, const uint16_t* weights, int begin, int end, const uint16_t* vertical, int low,
                     uint16_t* out) {
    const __m128i flip = _mm_set1_epi16(kFlip);
    const uint16_t* base = vertical - low;
    int i = begin;
    // Eight outputs per step; an output's two samples sit side by side, so one 32-bit load takes
    // both, four outputs per register.
    for (; i + 8 <= end; i += 8) {
        const int* f = first + i;
        const __m128i* w = reinterpret_cast<const __m128i*>(weights + 2 * static_cast<size_t>(i));
        const __m128i a =
            _mm_set_epi32(load32(base + f[3]), load32(base + f[2]), load32(base + f[1]), load32(base + f[0]));
        const __m128i b =
            _mm_set_epi32(load32(base + f[7]), load32(base + f[6]), load32(base + f[5]), load32(base + f[4]));
        // The XOR turns each unsigned sum v into the signed v - 32768, and madd multiplies it by
        // the output's two adjacent weights and adds the pair: one 32-bit sum per output.
        const __m128i sumsA = _mm_madd_epi16(_mm_xor_si128(a, flip), _mm_loadu_si128(w));
        const __m128i sumsB = _mm_madd_epi16(_mm_xor_si128(b, flip), _mm_loadu_si128(w + 1));
        // Each rounded value is the 8.8 result less 32768, from -32768 to 32512, so the saturating
        // pack keeps it whole and the XOR restores it: two weights of 128 on 65280 give (32512 x
        // 256 + 128) >> 8 = 32512, flipped back to 65280.
        const __m128i packed = _mm_packs_epi32(roundOffsetSums(sumsA), roundOffsetSums(sumsB));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (i - begin)), _mm_xor_si128(packed, flip));
    }
    horizontalScalar<2>(first, weights, i, end, vertical, low, out + (i - begin));
}

// The sums of outputs i..i+3 of four taps each.
inline __m128i fourTapSums(const int* f, const __m128i* w, const uint16_t* base, __m128i flip) {
    // A 64-bit load takes an output's four samples, so a holds outputs 0 and 1 and b outputs 2 and
    // 3; madd leaves each output's taps 0-1 sum and taps 2-3 sum in adjacent lanes.
    const __m128i a = _mm_set_epi64x(load64(base + f[1]), load64(base + f[0]));
    const __m128i b = _mm_set_epi64x(load64(base + f[3]), load64(base + f[2]));
    const __m128 halvesA = _mm_castsi128_ps(_mm_madd_epi16(_mm_xor_si128(a, flip), _mm_loadu_si128(w)));
    const __m128 halvesB = _mm_castsi128_ps(_mm_madd_epi16(_mm_xor_si128(b, flip), _mm_loadu_si128(w + 1)));
    // The even lanes of both registers, then the odd ones, line up the two partial sums of outputs
    // 0..3 in order; adding them gives each output's whole sum.
    return _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(halvesA, halvesB, _MM_SHUFFLE(2, 0, 2, 0))),
                         _mm_castps_si128(_mm_shuffle_ps(halvesA, halvesB, _MM_SHUFFLE(3, 1, 3, 1))));
}

void horizontal4Sse2(const int* first, const uint16_t* weights, int begin, int end, const uint16_t* vertical, int low,
                     uint16_t* out) {
    const __m128i flip = _mm_set1_epi16(kFlip);
    const uint16_t* base = vertical - low;
    int i = begin;
    for (; i + 8 <= end; i += 8) {
        // Four weights per output make eight per register: w covers outputs i and i + 1, so the
        // second call starts two registers on, at output i + 4.
        const __m128i* w = reinterpret_cast<const __m128i*>(weights + 4 * static_cast<size_t>(i));
        const __m128i sumsA = fourTapSums(first + i, w, base, flip);
        const __m128i sumsB = fourTapSums(first + i + 4, w + 2, base, flip);
        const __m128i packed = _mm_packs_epi32(roundOffsetSums(sumsA), roundOffsetSums(sumsB));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (i - begin)), _mm_xor_si128(packed, flip));
    }
    horizontalScalar<4>(first, weights, i, end, vertical, low, out + (i - begin));
}

// Rounds twice, to 8.8 then to 8 bits, as the vector forms do: finer 25600, coarser 26112, weight
// 128 give (3276800 + 3342336 + 128) >> 8 = 25856, then (25856 + 128) >> 8 = 101.
void mixScalar(const uint16_t* finer, const uint16_t* coarser, int weight, int n, uint8_t* out) {
    if (weight == 0) {
        for (int x = 0; x < n; ++x) out[x] = static_cast<uint8_t>((finer[x] + 128) >> 8);
        return;
    }
    for (int x = 0; x < n; ++x) {
        const int mixed = (finer[x] * (256 - weight) + coarser[x] * weight + 128) >> 8;
        out[x] = static_cast<uint8_t>((mixed + 128) >> 8);
    }
}

void mixSse2(const uint16_t* finer, const uint16_t* coarser, int weight, int n, uint8_t* out) {
    int x = 0;
    if (weight == 0) {
        const __m128i half = _mm_set1_epi16(128);
        // Sixteen outputs per step: v + 128 stays within 16 unsigned bits (65408 at most), the
        // logical shift keeps it unsigned, and the result of at most 255 packs to bytes
        // unsaturated.
        for (; x + 16 <= n; x += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(finer + x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(finer + x + 8));
            const __m128i bytes =
                _mm_packus_epi16(_mm_srli_epi16(_mm_add_epi16(a, half), 8), _mm_srli_epi16(_mm_add_epi16(b, half), 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), bytes);
        }
    } else {
        const __m128i flip = _mm_set1_epi16(kFlip);
        // Each 32-bit lane holds 256 - weight low and weight high, matching the (finer, coarser)
        // order of the interleaved pairs, so madd gives finer x (256 - weight) + coarser x weight.
        const __m128i weights = _mm_set1_epi32((weight << 16) | (256 - weight));
        // The mixed value less 32768, plus 32768 and the rounding half of the last shift.
        const __m128i back = _mm_set1_epi32(32768 + 128);
        // The two weights add up to 256, so with the flipped inputs the rounded blend comes out
        // exactly 32768 low until back is added.
        const auto mix4 = [&](__m128i pairs) {
            const __m128i mixed = roundOffsetSums(_mm_madd_epi16(_mm_xor_si128(pairs, flip), weights));
            return _mm_srli_epi32(_mm_add_epi32(mixed, back), 8);
        };
        for (; x + 8 <= n; x += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(finer + x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coarser + x));
            const __m128i words = _mm_packs_epi32(mix4(_mm_unpacklo_epi16(a, b)), mix4(_mm_unpackhi_epi16(a, b)));
            // Packing the words with themselves puts the eight bytes in the low half, and only
            // those 8 bytes are stored.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(words, words));
        }
    }
    // coarser is passed as null for weight 0, where mixScalar never reads it.
    mixScalar(finer + x, weight > 0 ? coarser + x : nullptr, weight, n - x, out + x);
}

// ---- AVX2 ----

__attribute__((target("avx2"))) void verticalAvx2(const uint8_t* const* sources, const uint16_t* weights, int taps,
                                                  int n, uint16_t* out) {
    int c = 0;
    // 32 columns per step: each tap gives two 16-byte loads, each widened to sixteen 16-bit lanes.
    for (; c + 32 <= n; c += 32) {
        __m256i low16 = _mm256_setzero_si256(), high16 = _mm256_setzero_si256();
        for (int t = 0; t < taps; ++t) {
            const __m256i weight = _mm256_set1_epi16(static_cast<short>(weights[t]));
            const __m128i* source = reinterpret_cast<const __m128i*>(sources[t] + c);
            low16 = _mm256_add_epi16(low16, _mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(source)), weight));
            high16 =
                _mm256_add_epi16(high16, _mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(source + 1)), weight));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c), low16);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c + 16), high16);
    }
    verticalScalar(sources, weights, taps, c, n, out);
}

__attribute__((target("avx2"))) inline __m256i roundOffsetSums8(__m256i sums) {
    return _mm256_srai_epi32(_mm256_add_epi32(sums, _mm256_set1_epi32(128)), 8);
}

// Eight pairs (finer, coarser) mixed and rounded to 8 bits, in 32-bit lanes.
__attribute__((target("avx2"))) inline __m256i mixPairs(__m256i pairs, __m256i flip, __m256i weights, __m256i back) {
    const __m256i mixed = roundOffsetSums8(_mm256_madd_epi16(_mm256_xor_si256(pairs, flip), weights));
    return _mm256_srli_epi32(_mm256_add_epi32(mixed, back), 8);
}

__attribute__((target("avx2"))) void mixAvx2(const uint16_t* finer, const uint16_t* coarser, int weight, int n,
                                             uint8_t* out) {
    int x = 0;
    // Only blends run 256 bits wide; with weight 0, x stays 0 and the whole row goes to mixSse2.
    if (weight > 0) {
        const __m256i flip = _mm256_set1_epi16(kFlip);
        const __m256i weights = _mm256_set1_epi32((weight << 16) | (256 - weight));
        const __m256i back = _mm256_set1_epi32(32768 + 128);
        for (; x + 16 <= n; x += 16) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(finer + x));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(coarser + x));
            // Within each 128-bit half: the low four pairs, then the high four, so the packing keeps the order.
            const __m256i words = _mm256_packs_epi32(mixPairs(_mm256_unpacklo_epi16(a, b), flip, weights, back),
                                                     mixPairs(_mm256_unpackhi_epi16(a, b), flip, weights, back));
            // After packing, the four 64-bit quarters hold outputs 0-7, 0-7, 8-15, 8-15; taking
            // quarters 0 and 2 first puts 0-15 in order in the low 128 bits, the only ones stored.
            const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), _MM_SHUFFLE(3, 1, 2, 0));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm256_castsi256_si128(bytes));
        }
    }
    mixSse2(finer + x, weight > 0 ? coarser + x : nullptr, weight, n - x, out + x);
}

// The initialisers follow the member order: vertical, horizontal2, horizontal4, mix.
constexpr SamplingKernels kSse2{verticalSse2, horizontal2Sse2, horizontal4Sse2, mixSse2};
// The horizontal taps stay SSE2: gathering their samples with AVX2 measured slower (AMD EPYC).
constexpr SamplingKernels kAvx2{verticalAvx2, horizontal2Sse2, horizontal4Sse2, mixAvx2};

std::atomic<SamplingPath> chosenPath{SamplingPath::fastest};

}  // namespace

void setSamplingPath(SamplingPath path) { chosenPath.store(path, std::memory_order_relaxed); }

const SamplingKernels& samplingKernels() {
    // The processor is asked once, on the first call; the path is read on every call, so a
    // setSamplingPath takes effect at the next lookup.
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    return hasAvx2 && chosenPath.load(std::memory_order_relaxed) == SamplingPath::fastest ? kAvx2 : kSse2;
}

}  // namespace tavix
