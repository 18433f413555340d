#include "platform/media/RangeExpansion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavix::media {
namespace {

uint8_t nearest(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// Every sample value, at every position of the vector and scalar code: the 256 values in order after an
// offset of 0 to 16 (so each lands in the 16-wide blocks and in the tail in turn).
TEST(RangeExpansionTest, EverySampleGoesToTheNearestFullRangeValue) {
    for (int offset = 0; offset <= 16; ++offset) {
        std::vector<uint8_t> in(static_cast<size_t>(offset) + 256 + 7);
        for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i - static_cast<size_t>(offset));
        std::vector<uint8_t> luma(in.size()), chroma(in.size());
        expandLumaRange(in.data(), luma.data(), static_cast<int>(in.size()));
        expandChromaRange(in.data(), chroma.data(), static_cast<int>(in.size()));
        for (size_t i = 0; i < in.size(); ++i) {
            ASSERT_EQ(luma[i], nearest((in[i] - 16) * 255.0 / 219)) << "luma of " << int(in[i]) << " at " << i;
            ASSERT_EQ(chroma[i], nearest(128 + (in[i] - 128) * 255.0 / 224))
                << "chroma of " << int(in[i]) << " at " << i;
        }
    }
}

}  // namespace
}  // namespace tavix::media
