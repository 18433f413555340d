/*
 * Converts 8-bit RGBA or BGRA to planar YUV 4:2:0 with BT.709 coefficients in limited range. Each
 * 2x2 pixel block yields four luma bytes plus one U and one V byte, computed from the block's
 * summed red, green and blue. The public entry passes the channel order as template byte offsets.
 * On the fastest path with SSE2, the vector loop takes the columns up to the last multiple of 16
 * and the scalar loop does the rest. Both evaluate the same integer expression, so their bytes
 * agree.
 */
#include "platform/media/Bt709Converter.h"

#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavix::media {
namespace {

// Coefficients of BT.709 (Kr 0.2126, Kb 0.0722) scaled to limited range (219 luma, 224 chroma
// steps of 255) in 1.15 fixed point: every one fits a signed 16-bit lane, so the vector path
// multiplies exactly as the scalar one does and both give the same bytes.
constexpr int kShift = 15;
// Rounds half away from zero to a step of 1/32768; for example 0.5 becomes 16384.
constexpr int fixed(double value) { return static_cast<int>(value * (1 << kShift) + (value < 0 ? -0.5 : 0.5)); }
constexpr double kR = 0.2126, kB = 0.0722, kG = 1 - kR - kB;
constexpr double kYScale = 219.0 / 255.0, kCScale = 224.0 / 255.0;
constexpr int kYR = fixed(kR * kYScale), kYG = fixed(kG * kYScale), kYB = fixed(kB * kYScale);
constexpr int kUR = fixed(-kR / (2 * (1 - kB)) * kCScale), kUG = fixed(-kG / (2 * (1 - kB)) * kCScale),
              kUB = fixed(0.5 * kCScale);
constexpr int kVR = fixed(0.5 * kCScale), kVG = fixed(-kG / (2 * (1 - kR)) * kCScale),
              kVB = fixed(-kB / (2 * (1 - kR)) * kCScale);
// Half a step at 15 bits, added before the shift so the result rounds to nearest.
constexpr int kHalf = 1 << (kShift - 1);
// _mm_madd_epi16 needs every coefficient to fit a signed 16-bit lane.
static_assert(kYG < 32768 && kUB < 32768 && kVR < 32768 && kUG > -32768 && kVG > -32768);

inline uint8_t luma(int r, int g, int b) {
    // The three luma weights sum to 28142 (219/255 of 32768). White: (28142 * 255 + 16384) >> 15 =
    // 219, plus 16 gives 235; black gives 16.
    return static_cast<uint8_t>(((kYR * r + kYG * g + kYB * b + kHalf) >> kShift) + 16);
}

// r, g, b are sums of four pixels.
inline uint8_t chroma(int cr, int cg, int cb, int r, int g, int b) {
    // Four pixels are summed, so the bias is four half steps and the shift two bits more, which
    // divides by 4. The U and V weights each sum to zero before rounding, so a grey block comes
    // out at or next to 128.
    return static_cast<uint8_t>(((cr * r + cg * g + cb * b + 4 * kHalf) >> (kShift + 2)) + 128);
}

// Columns xBegin.. of every row pair, one pixel pair at a time.
template <int R, int G, int B>
void convertRows(const uint8_t* source, int stride, int xBegin, int width, int height, const Yuv420Planes& out) {
    // Rows go in pairs: each pair writes two luma rows and one row of U and V.
    for (int y = 0; y < height; y += 2) {
        // The offset is computed in ptrdiff_t, so a negative stride or a large image does not
        // overflow int.
        const uint8_t* top = source + static_cast<ptrdiff_t>(y) * stride;
        const uint8_t* bottom = top + stride;
        uint8_t* yTop = out.y + static_cast<ptrdiff_t>(y) * out.yStride;
        uint8_t* yBottom = yTop + out.yStride;
        uint8_t* u = out.u + static_cast<ptrdiff_t>(y / 2) * out.uStride;
        uint8_t* v = out.v + static_cast<ptrdiff_t>(y / 2) * out.vStride;
        // xBegin is 0 or a multiple of 16, so x stays even and x + 1 is inside the row.
        for (int x = xBegin; x < width; x += 2) {
            // Four bytes per pixel; R, G and B are byte offsets inside a pixel.
            const uint8_t* a = top + x * 4;
            const uint8_t* b = bottom + x * 4;
            yTop[x] = luma(a[R], a[G], a[B]);
            yTop[x + 1] = luma(a[4 + R], a[4 + G], a[4 + B]);
            yBottom[x] = luma(b[R], b[G], b[B]);
            yBottom[x + 1] = luma(b[4 + R], b[4 + G], b[4 + B]);
            int sr = a[R] + a[4 + R] + b[R] + b[4 + R];
            int sg = a[G] + a[4 + G] + b[G] + b[4 + G];
            int sb = a[B] + a[4 + B] + b[B] + b[4 + B];
            u[x / 2] = chroma(kUR, kUG, kUB, sr, sg, sb);
            v[x / 2] = chroma(kVR, kVG, kVB, sr, sg, sb);
        }
    }
}

#if defined(__SSE2__)
// Red, green and blue of the 8 pixels at p as 16-bit lanes.
template <int R, int B>
inline void channels(const uint8_t* p, __m128i& r, __m128i& g, __m128i& b) {
    const __m128i byte = _mm_set1_epi32(0xFF);
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    // Each 32-bit lane holds one pixel. Shifting by the channel's byte offset times 8 and masking
    // leaves that channel, and the pack narrows 4 + 4 lanes to 8. Green is byte 1 in both orders.
    r = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lo, R * 8), byte), _mm_and_si128(_mm_srli_epi32(hi, R * 8), byte));
    g = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lo, 8), byte), _mm_and_si128(_mm_srli_epi32(hi, 8), byte));
    b = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lo, B * 8), byte), _mm_and_si128(_mm_srli_epi32(hi, B * 8), byte));
}

// Two 16-bit coefficients side by side, to multiply lane pairs with _mm_madd_epi16.
inline __m128i coefficientPair(int first, int second) {
    // first fills the low 16 bits (masked, so a negative value does not spill) and second the
    // high, so madd gives a * first + b * second per lane pair.
    return _mm_set1_epi32(
        static_cast<int>((static_cast<uint32_t>(second) << 16) | (static_cast<uint32_t>(first) & 0xFFFF)));
}

// a * ca + b * cb + c * cc + bias for 8 lanes, shifted right: as the scalar code computes it.
inline __m128i weighted(__m128i a, __m128i b, __m128i c, int ca, int cb, int cc, int bias, int shift) {
    const __m128i ab = coefficientPair(ca, cb);
    // c is paired with a zero lane and a zero coefficient, so the third term uses the same madd.
    const __m128i c0 = coefficientPair(cc, 0);
    const __m128i zero = _mm_setzero_si128();
    const __m128i offset = _mm_set1_epi32(bias);
    const __m128i lo = _mm_add_epi32(
        _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), ab), _mm_madd_epi16(_mm_unpacklo_epi16(c, zero), c0)),
        offset);
    const __m128i hi = _mm_add_epi32(
        _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(a, b), ab), _mm_madd_epi16(_mm_unpackhi_epi16(c, zero), c0)),
        offset);
    // Arithmetic shift as in the scalar >>; the results fit 16 bits, so the signed pack does not
    // clip.
    return _mm_packs_epi32(_mm_srai_epi32(lo, shift), _mm_srai_epi32(hi, shift));
}

inline __m128i luma8(__m128i r, __m128i g, __m128i b) {
    return _mm_add_epi16(weighted(r, g, b, kYR, kYG, kYB, kHalf, kShift), _mm_set1_epi16(16));
}

inline __m128i chroma8(__m128i r, __m128i g, __m128i b, int cr, int cg, int cb) {
    return _mm_add_epi16(weighted(r, g, b, cr, cg, cb, 4 * kHalf, kShift + 2), _mm_set1_epi16(128));
}

// Sums of horizontal neighbours: lanes (0+1, 2+3, ...) of `first`, then of `second`.
inline __m128i pairSums(__m128i first, __m128i second) {
    // madd with ones adds neighbouring lanes: pixel 0 + 1, 2 + 3, and so on, 8 pair sums for 16
    // pixels.
    const __m128i one = _mm_set1_epi16(1);
    return _mm_packs_epi32(_mm_madd_epi16(first, one), _mm_madd_epi16(second, one));
}

// 16 columns at a time of every row pair; returns the first column left for the scalar code.
template <int R, int B>
int convertRowsVector(const uint8_t* source, int stride, int width, int height, const Yuv420Planes& out) {
    // For example a width of 1928 gives 1920 here and leaves 8 columns to the scalar loop.
    const int vectorWidth = width / 16 * 16;
    for (int y = 0; y < height; y += 2) {
        const uint8_t* rows[2] = {source + static_cast<ptrdiff_t>(y) * stride,
                                  source + static_cast<ptrdiff_t>(y + 1) * stride};
        uint8_t* lumaRows[2] = {out.y + static_cast<ptrdiff_t>(y) * out.yStride,
                                out.y + static_cast<ptrdiff_t>(y + 1) * out.yStride};
        uint8_t* u = out.u + static_cast<ptrdiff_t>(y / 2) * out.uStride;
        uint8_t* v = out.v + static_cast<ptrdiff_t>(y / 2) * out.vStride;
        for (int x = 0; x < vectorWidth; x += 16) {
            // After both rows each lane holds a 2x2 sum of at most 1020, which fits 16 bits.
            __m128i sr = _mm_setzero_si128(), sg = sr, sb = sr;
            for (int row = 0; row < 2; ++row) {
                __m128i r0, g0, b0, r1, g1, b1;
                // 16 pixels are 64 bytes: the first 8 at x * 4, the next 8 at 32 bytes further.
                channels<R, B>(rows[row] + x * 4, r0, g0, b0);
                channels<R, B>(rows[row] + x * 4 + 32, r1, g1, b1);
                // packus clamps to 0..255 and stores 16 luma bytes.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(lumaRows[row] + x),
                                 _mm_packus_epi16(luma8(r0, g0, b0), luma8(r1, g1, b1)));
                sr = _mm_add_epi16(sr, pairSums(r0, r1));
                sg = _mm_add_epi16(sg, pairSums(g0, g1));
                sb = _mm_add_epi16(sb, pairSums(b0, b1));
            }
            const __m128i zero = _mm_setzero_si128();
            // 16 columns make 8 chroma bytes; storel writes only the low 8 bytes of the pack.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(u + x / 2),
                             _mm_packus_epi16(chroma8(sr, sg, sb, kUR, kUG, kUB), zero));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(v + x / 2),
                             _mm_packus_epi16(chroma8(sr, sg, sb, kVR, kVG, kVB), zero));
        }
    }
    return vectorWidth;
}
#endif

template <int R, int G, int B>
void convert(const uint8_t* source, int stride, int width, int height, const Yuv420Planes& out, bool vector) {
    int done = 0;
#if defined(__SSE2__)
    // Without SSE2 or on the scalar path, done stays 0 and the scalar loop covers every column.
    if (vector) done = convertRowsVector<R, B>(source, stride, width, height, out);
#else
    (void)vector;
#endif
    if (done < width) convertRows<R, G, B>(source, stride, done, width, height, out);
}

}  // namespace

void convertToYuv420Bt709(const uint8_t* source, int stride, PixelOrder order, int width, int height,
                          const Yuv420Planes& destination) {
    // The overload without a path takes the fastest one.
    convertToYuv420Bt709(source, stride, order, width, height, destination, Bt709Path::fastest);
}

void convertToYuv420Bt709(const uint8_t* source, int stride, PixelOrder order, int width, int height,
                          const Yuv420Planes& destination, Bt709Path path) {
    const bool vector = path == Bt709Path::fastest;
    // RGBA has red at byte 0 and blue at byte 2; the other order swaps them.
    if (order == PixelOrder::rgba)
        convert<0, 1, 2>(source, stride, width, height, destination, vector);
    else
        convert<2, 1, 0>(source, stride, width, height, destination, vector);
}

}  // namespace tavix::media
