// The inner loops of placePicture's resampling, in one SSE2 form (every x86-64 has it) and, for the vertical
// pass and the mix, one AVX2 form chosen at run time where the processor has it; both give the same bytes as
// the plain loops they replace.
// - vertical: out[c] = sum over the taps of weight x source sample (exact in 16 bits: 255 x 256 at most);
// - horizontal: out[i] = (sum over `count` taps of weight x vertical[first[i] + t] + 128) >> 8, the weights of
//   each output adding up to 256;
// - mix: two levels' 8.8 values mixed with an 8-bit weight and rounded to 8 bits (or one level rounded).
// Thread: any; setSamplingPath before placing, from one thread.
#pragma once

#include <cstdint>

namespace tavix {

enum class SamplingPath { fastest, sse2 };

// Which kernels samplingKernels hands out: the fastest the processor runs (default), or SSE2 alone (what tests
// compare the fastest with).
void setSamplingPath(SamplingPath path);

struct SamplingKernels {
    // sources[t] starts at the first column of tap t's row; n columns.
    void (*vertical)(const uint8_t* const* sources, const uint16_t* weights, int taps, int n, uint16_t* out);
    // Outputs begin..end-1 of taps with 2 (or 4) weights each (weights[i * count ..]); vertical[0] is column
    // `low`, and holds every column first[i]..first[i]+count-1; out[0] is output `begin`.
    void (*horizontal2)(const int* first, const uint16_t* weights, int begin, int end, const uint16_t* vertical,
                        int low, uint16_t* out);
    void (*horizontal4)(const int* first, const uint16_t* weights, int begin, int end, const uint16_t* vertical,
                        int low, uint16_t* out);
    // out[x] = ((finer[x] x (256 - weight) + coarser[x] x weight + 128) >> 8 + 128) >> 8, or (finer[x] + 128) >> 8
    // for weight 0 (coarser unread), x in 0..n-1.
    void (*mix)(const uint16_t* finer, const uint16_t* coarser, int weight, int n, uint8_t* out);
};

const SamplingKernels& samplingKernels();

}  // namespace tavix
