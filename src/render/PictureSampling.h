// The pieces placePicture resamples with: 8-bit planes, per-axis tap tables that reproduce the GL sampler's
// bilinear filter (texel centres at i + 0.5, the position's fraction cut to 8 bits, edges clamped), and a
// separable filter over one output row.
// Thread: any; values and pure functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavix {

struct Plane {
    const uint8_t* data = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
    const uint8_t* row(int y) const { return data + static_cast<ptrdiff_t>(y) * stride; }
};

// One axis of a separable filter: output position i takes `count` consecutive source samples from first[i],
// weighted by weights[i * count ..], which add up to kTapUnit.
struct AxisTaps {
    static constexpr int kTapUnit = 256;
    int count = 0;
    std::vector<int> first;
    std::vector<uint16_t> weights;
    int size() const { return static_cast<int>(first.size()); }
};

// Where one axis of the output falls on the picture: output coordinate o shows picture coordinate
// (o - origin) / scale (pixels of the picture, level 0).
struct AxisMap {
    double origin = 0;
    double scale = 1;
    int pictureSize = 0;
};

// The sampler's bilinear taps at the centres of output pixels 0..outputSize-1 on mip level `levelSize` samples
// long; with `halved`, on a plane of half that many samples, each holding two neighbours (4:2:0 chroma as the
// RGB picture repeats it).
AxisTaps pixelTaps(const AxisMap& map, int outputSize, int levelSize, bool halved);
// The taps of output pixel pairs (2j, 2j + 1), averaged: what a 4:2:0 output sample takes from the pixels it
// is averaged from.
AxisTaps pairTaps(const AxisMap& map, int outputSize, int levelSize, bool halved);

// Output positions begin..end-1 of row `row` (an entry of `rows`) of `plane`, 8.8 fixed point. `scratch` holds
// the vertical pass (grown as needed). Reads only the samples the taps reach.
void resampleRow(const Plane& plane, const AxisTaps& columns, int begin, int end, const AxisTaps& rows, int row,
                 uint16_t* out, std::vector<uint16_t>& scratch);
// One output sample of the same filter, 8.8 fixed point.
uint16_t resampleAt(const Plane& plane, const AxisTaps& columns, int column, const AxisTaps& rows, int row);

// Samples rowBegin..rowEnd-1 x columnBegin..columnEnd-1 of `source` halved with a 2x2 box, rounding as the mip
// levels do, into `destination` (same coordinates, rows `destinationStride` apart).
void halveRegion(const Plane& source, uint8_t* destination, int destinationStride, int rowBegin, int rowEnd,
                 int columnBegin, int columnEnd);

}  // namespace tavix
