#include "render/PictureSampling.h"

#include <algorithm>
#include <array>
#include <cmath>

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

void resampleRow(const Plane& plane, const AxisTaps& columns, int begin, int end, const AxisTaps& rows, int row,
                 uint16_t* out, std::vector<uint16_t>& scratch) {
    if (begin >= end) return;
    // Vertical pass over the columns the row's taps reach, then the horizontal one.
    const int low = columns.first[static_cast<size_t>(begin)];
    const int high = columns.first[static_cast<size_t>(end - 1)] + columns.count;
    scratch.resize(static_cast<size_t>(high - low));
    uint16_t* vertical = scratch.data();
    const uint16_t* rowWeights = rows.weights.data() + static_cast<size_t>(row) * static_cast<size_t>(rows.count);
    const int firstRow = rows.first[static_cast<size_t>(row)];
    std::fill(vertical, vertical + (high - low), 0);
    for (int t = 0; t < rows.count; ++t) {
        const uint16_t weight = rowWeights[t];
        if (weight == 0) continue;
        const uint8_t* source = plane.row(firstRow + t) + low;
        for (int c = 0; c < high - low; ++c) vertical[c] = static_cast<uint16_t>(vertical[c] + weight * source[c]);
    }
    const int count = columns.count;
    for (int i = begin; i < end; ++i) {
        const uint16_t* weights = columns.weights.data() + static_cast<size_t>(i) * static_cast<size_t>(count);
        const uint16_t* taps = vertical + (columns.first[static_cast<size_t>(i)] - low);
        uint32_t sum = 0;
        for (int t = 0; t < count; ++t) sum += static_cast<uint32_t>(weights[t]) * taps[t];
        out[i - begin] = static_cast<uint16_t>((sum + 128) >> 8);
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

Plane halve(const Plane& source, std::vector<uint8_t>& destination) {
    const int width = source.width / 2, height = source.height / 2;
    destination.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* top = source.row(2 * y);
        const uint8_t* bottom = source.row(2 * y + 1);
        uint8_t* out = destination.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x)
            out[x] = static_cast<uint8_t>((top[2 * x] + top[2 * x + 1] + bottom[2 * x] + bottom[2 * x + 1] + 2) >> 2);
    }
    return Plane{destination.data(), width, width, height};
}

}  // namespace tavix
