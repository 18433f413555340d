#include "render/PictureSampling.h"

#include "render/PictureSamplingKernels.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <emmintrin.h>

namespace tavix {
namespace {

// The sampler cuts a texel position to this many fractional bits before weighing the two texels.
constexpr int kPositionBits = 8;

struct Tap {
    int position = 0;
    int weight = 0;
};
// The taps of one output position before they are packed: at most two output pixels of two texels each.
struct TapList {
    std::array<Tap, 4> taps{};
    int size = 0;
    void add(int position, int weight) { taps[static_cast<size_t>(size++)] = {position, weight}; }
};

// The two texels and weights the sampler takes at output coordinate o on a level `levelSize` samples long,
// positions clamped to the level (clamp to edge), then onto the halved plane when `halved`.
void addBilinear(const AxisMap& map, double o, int levelSize, bool halved, TapList& list) {
    const double texel = (o - map.origin) / map.scale * levelSize / map.pictureSize - 0.5;
    const auto fixed = static_cast<int64_t>(std::floor(texel * (1 << kPositionBits)));
    const int index = static_cast<int>(fixed >> kPositionBits);
    const int fraction = static_cast<int>(fixed & ((1 << kPositionBits) - 1));
    const auto place = [&](int position) {
        position = std::clamp(position, 0, levelSize - 1);
        return halved ? position / 2 : position;
    };
    list.add(place(index), AxisTaps::kTapUnit - fraction * AxisTaps::kTapUnit / (1 << kPositionBits));
    list.add(place(index + 1), fraction * AxisTaps::kTapUnit / (1 << kPositionBits));
}

// Packs the lists (weights adding up to kTapUnit x `sumOf`) into a table of one tap count, its windows inside
// a plane of planeSize samples, its weights scaled to add up to kTapUnit.
AxisTaps pack(const std::vector<TapList>& lists, int planeSize, int sumOf) {
    AxisTaps taps;
    for (const TapList& list : lists) {
        int low = list.taps[0].position, high = low;
        for (int i = 1; i < list.size; ++i) {
            low = std::min(low, list.taps[static_cast<size_t>(i)].position);
            high = std::max(high, list.taps[static_cast<size_t>(i)].position);
        }
        taps.count = std::max(taps.count, high - low + 1);
    }
    // Three taps are kept as four (the last of weight 0): the vector kernels take two or four.
    if (taps.count == 3) taps.count = 4;
    taps.count = std::min(taps.count, planeSize);
    taps.first.resize(lists.size());
    taps.weights.assign(lists.size() * static_cast<size_t>(taps.count), 0);
    for (size_t entry = 0; entry < lists.size(); ++entry) {
        const TapList& list = lists[entry];
        int low = list.taps[0].position;
        for (int i = 1; i < list.size; ++i) low = std::min(low, list.taps[static_cast<size_t>(i)].position);
        const int first = std::clamp(low, 0, planeSize - taps.count);
        taps.first[entry] = first;
        uint16_t* weights = taps.weights.data() + entry * static_cast<size_t>(taps.count);
        std::array<int, 8> summed{};
        for (int i = 0; i < list.size; ++i)
            summed[static_cast<size_t>(list.taps[static_cast<size_t>(i)].position - first)] +=
                list.taps[static_cast<size_t>(i)].weight;
        // Scaled down with rounding; what rounding loses or adds goes to the heaviest tap.
        int total = 0, heaviest = 0;
        for (int i = 0; i < taps.count; ++i) {
            weights[i] = static_cast<uint16_t>((summed[static_cast<size_t>(i)] + sumOf / 2) / sumOf);
            total += weights[i];
            if (summed[static_cast<size_t>(i)] > summed[static_cast<size_t>(heaviest)]) heaviest = i;
        }
        weights[heaviest] = static_cast<uint16_t>(weights[heaviest] + AxisTaps::kTapUnit - total);
    }
    return taps;
}

}  // namespace

AxisTaps pixelTaps(const AxisMap& map, int outputSize, int levelSize, bool halved) {
    std::vector<TapList> lists(static_cast<size_t>(std::max(outputSize, 0)));
    for (int o = 0; o < outputSize; ++o) addBilinear(map, o + 0.5, levelSize, halved, lists[static_cast<size_t>(o)]);
    return pack(lists, halved ? levelSize / 2 : levelSize, 1);
}

AxisTaps pairTaps(const AxisMap& map, int outputSize, int levelSize, bool halved) {
    std::vector<TapList> lists(static_cast<size_t>(std::max(outputSize / 2, 0)));
    for (int j = 0; j < outputSize / 2; ++j) {
        addBilinear(map, 2 * j + 0.5, levelSize, halved, lists[static_cast<size_t>(j)]);
        addBilinear(map, 2 * j + 1.5, levelSize, halved, lists[static_cast<size_t>(j)]);
    }
    return pack(lists, halved ? levelSize / 2 : levelSize, 2);
}

namespace {

// The vertical passes of bilinear and pair taps take a few rows; more go the plain way.
constexpr int kMaxVerticalTaps = 16;

// vertical[c] = the sum over the taps of weight x source sample, columns low..low+n-1: at most 255 x 256 each,
// exact in 16 bits.
void verticalPass(const Plane& plane, const uint16_t* rowWeights, int count, int firstRow, int low, int n,
                  uint16_t* vertical) {
    if (count > kMaxVerticalTaps) {
        std::fill(vertical, vertical + n, 0);
        for (int t = 0; t < count; ++t) {
            const uint8_t* source = plane.row(firstRow + t) + low;
            for (int c = 0; c < n; ++c) vertical[c] = static_cast<uint16_t>(vertical[c] + rowWeights[t] * source[c]);
        }
        return;
    }
    const uint8_t* sources[kMaxVerticalTaps];
    uint16_t weights[kMaxVerticalTaps];
    int taps = 0;
    for (int t = 0; t < count; ++t)
        if (rowWeights[t] != 0) {
            sources[taps] = plane.row(firstRow + t) + low;
            weights[taps++] = rowWeights[t];
        }
    if (taps == 0) {
        std::fill(vertical, vertical + n, 0);
        return;
    }
    samplingKernels().vertical(sources, weights, taps, n, vertical);
}

// out[i - begin] = the columns' taps over `vertical` (which starts at column `low`), rounded to 8.8.
template <int kCount>
void horizontalPass(const AxisTaps& columns, int begin, int end, const uint16_t* vertical, int low, uint16_t* out) {
    const int count = kCount > 0 ? kCount : columns.count;
    const int* first = columns.first.data();
    const uint16_t* weights = columns.weights.data() + static_cast<size_t>(begin) * static_cast<size_t>(count);
    for (int i = begin; i < end; ++i, weights += count) {
        const uint16_t* taps = vertical + (first[i] - low);
        uint32_t sum = 128;
        for (int t = 0; t < count; ++t) sum += static_cast<uint32_t>(weights[t]) * taps[t];
        out[i - begin] = static_cast<uint16_t>(sum >> 8);
    }
}

}  // namespace

void resampleRow(const Plane& plane, const AxisTaps& columns, int begin, int end, const AxisTaps& rows, int row,
                 uint16_t* out, std::vector<uint16_t>& scratch) {
    if (begin >= end) return;
    // Vertical pass over the columns the row's taps reach, then the horizontal one.
    const int low = columns.first[static_cast<size_t>(begin)];
    const int high = columns.first[static_cast<size_t>(end - 1)] + columns.count;
    if (scratch.size() < static_cast<size_t>(high - low)) scratch.resize(static_cast<size_t>(high - low));
    const uint16_t* rowWeights = rows.weights.data() + static_cast<size_t>(row) * static_cast<size_t>(rows.count);
    verticalPass(plane, rowWeights, rows.count, rows.first[static_cast<size_t>(row)], low, high - low, scratch.data());
    const SamplingKernels& kernels = samplingKernels();
    switch (columns.count) {
        case 1:
            horizontalPass<1>(columns, begin, end, scratch.data(), low, out);
            break;
        case 2:
            kernels.horizontal2(columns.first.data(), columns.weights.data(), begin, end, scratch.data(), low, out);
            break;
        case 3:
            horizontalPass<3>(columns, begin, end, scratch.data(), low, out);
            break;
        case 4:
            kernels.horizontal4(columns.first.data(), columns.weights.data(), begin, end, scratch.data(), low, out);
            break;
        default:
            horizontalPass<0>(columns, begin, end, scratch.data(), low, out);
            break;
    }
}

uint16_t resampleAt(const Plane& plane, const AxisTaps& columns, int column, const AxisTaps& rows, int row) {
    const uint16_t* columnWeights =
        columns.weights.data() + static_cast<size_t>(column) * static_cast<size_t>(columns.count);
    const uint16_t* rowWeights = rows.weights.data() + static_cast<size_t>(row) * static_cast<size_t>(rows.count);
    const int firstColumn = columns.first[static_cast<size_t>(column)];
    const int firstRow = rows.first[static_cast<size_t>(row)];
    uint32_t sum = 0;
    for (int r = 0; r < rows.count; ++r) {
        const uint8_t* source = plane.row(firstRow + r) + firstColumn;
        uint32_t across = 0;
        for (int c = 0; c < columns.count; ++c) across += static_cast<uint32_t>(columnWeights[c]) * source[c];
        sum += across * rowWeights[r];
    }
    return static_cast<uint16_t>((sum + 128) >> 8);
}

void halveRegion(const Plane& source, uint8_t* destination, int destinationStride, int rowBegin, int rowEnd,
                 int columnBegin, int columnEnd) {
    const __m128i evenBytes = _mm_set1_epi16(0x00ff), two = _mm_set1_epi16(2);
    for (int y = rowBegin; y < rowEnd; ++y) {
        const uint8_t* top = source.row(2 * y);
        const uint8_t* bottom = source.row(2 * y + 1);
        uint8_t* out = destination + static_cast<ptrdiff_t>(y) * destinationStride;
        int x = columnBegin;
        for (; x + 8 <= columnEnd; x += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 2 * x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 2 * x));
            __m128i sum = _mm_add_epi16(_mm_and_si128(a, evenBytes), _mm_srli_epi16(a, 8));
            sum = _mm_add_epi16(sum, _mm_add_epi16(_mm_and_si128(b, evenBytes), _mm_srli_epi16(b, 8)));
            sum = _mm_srli_epi16(_mm_add_epi16(sum, two), 2);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(sum, sum));
        }
        for (; x < columnEnd; ++x)
            out[x] = static_cast<uint8_t>((top[2 * x] + top[2 * x + 1] + bottom[2 * x] + bottom[2 * x + 1] + 2) >> 2);
    }
}

}  // namespace tavix
