// RGBA or BGRA pictures to YUV 4:2:0 (yuv420p), BT.709 matrix, limited range: what the export
// encoders take. libyuv on Debian 12 converts RGB to YUV only with the BT.601 matrix, so this
// conversion is done here in integer arithmetic (15 fractional bits, chroma from the 2x2 average),
// 16 pixels at a time with SSE2 where the machine has it (every x86-64 does) and the same bytes
// one pixel pair at a time elsewhere.
// Thread: any; the function has no state.
#pragma once

#include "platform/media/RgbaImage.h"

#include <cstdint>

namespace tavix::media {

struct Yuv420Planes {
    uint8_t* y;
    uint8_t* u;
    uint8_t* v;
    int yStride;
    int uStride;
    int vStride;
};

// width and height must be even and > 0; source rows are stride bytes apart (negative: the rows
// go upwards in memory from source).
void convertToYuv420Bt709(const uint8_t* source, int stride, PixelOrder order, int width, int height,
                          const Yuv420Planes& destination);

// The same with the path chosen: the plain one pixel pair at a time (what the vector path must equal).
enum class Bt709Path { fastest, scalar };
void convertToYuv420Bt709(const uint8_t* source, int stride, PixelOrder order, int width, int height,
                          const Yuv420Planes& destination, Bt709Path path);

}  // namespace tavix::media
