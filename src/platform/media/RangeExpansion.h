// Limited-range 8-bit YUV samples onto full range, as YuvToRgba needs them: luma 16..235 onto 0..255, chroma
// 16..240 around 128 onto 0..255, each the nearest integer (halves away from zero), clamped to 0..255.
// Sixteen samples at a time with SSE2 (a decoded 1080p picture has three million samples); the results are
// the exact nearest integers, the same bytes as the scalar formula.
// Thread: any; pure functions.
#pragma once

#include <cstdint>

namespace tavix::media {

// count samples from `in` to `out` (which may not overlap).
void expandLumaRange(const uint8_t* in, uint8_t* out, int count);
void expandChromaRange(const uint8_t* in, uint8_t* out, int count);

}  // namespace tavix::media
