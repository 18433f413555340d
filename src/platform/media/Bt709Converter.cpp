#include "platform/media/Bt709Converter.h"

#include <cmath>

namespace tavix::media {
namespace {

// Coefficients of BT.709 (Kr 0.2126, Kb 0.0722) scaled to limited range (219 luma, 224 chroma
// steps of 255) in 16.16 fixed point.
constexpr int kShift = 16;
constexpr int fixed(double value) { return static_cast<int>(value * (1 << kShift) + (value < 0 ? -0.5 : 0.5)); }
constexpr double kR = 0.2126, kB = 0.0722, kG = 1 - kR - kB;
constexpr double kYScale = 219.0 / 255.0, kCScale = 224.0 / 255.0;
constexpr int kYR = fixed(kR * kYScale), kYG = fixed(kG * kYScale), kYB = fixed(kB * kYScale);
constexpr int kUR = fixed(-kR / (2 * (1 - kB)) * kCScale), kUG = fixed(-kG / (2 * (1 - kB)) * kCScale),
              kUB = fixed(0.5 * kCScale);
constexpr int kVR = fixed(0.5 * kCScale), kVG = fixed(-kG / (2 * (1 - kR)) * kCScale),
              kVB = fixed(-kB / (2 * (1 - kR)) * kCScale);
constexpr int kHalf = 1 << (kShift - 1);

inline uint8_t luma(int r, int g, int b) {
    return static_cast<uint8_t>(((kYR * r + kYG * g + kYB * b + kHalf) >> kShift) + 16);
}

// r, g, b are sums of four pixels.
inline uint8_t chroma(int cr, int cg, int cb, int r, int g, int b) {
    return static_cast<uint8_t>(((cr * r + cg * g + cb * b + 4 * kHalf) >> (kShift + 2)) + 128);
}

template <int R, int G, int B>
void convertRows(const uint8_t* source, int stride, int width, int height, const Yuv420Planes& out) {
    for (int y = 0; y < height; y += 2) {
        const uint8_t* top = source + static_cast<ptrdiff_t>(y) * stride;
        const uint8_t* bottom = top + stride;
        uint8_t* yTop = out.y + static_cast<ptrdiff_t>(y) * out.yStride;
        uint8_t* yBottom = yTop + out.yStride;
        uint8_t* u = out.u + static_cast<ptrdiff_t>(y / 2) * out.uStride;
        uint8_t* v = out.v + static_cast<ptrdiff_t>(y / 2) * out.vStride;
        for (int x = 0; x < width; x += 2) {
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

}  // namespace

void convertToYuv420Bt709(const uint8_t* source, int stride, PixelOrder order, int width, int height,
                          const Yuv420Planes& destination) {
    if (order == PixelOrder::rgba)
        convertRows<0, 1, 2>(source, stride, width, height, destination);
    else
        convertRows<2, 1, 0>(source, stride, width, height, destination);
}

}  // namespace tavix::media
