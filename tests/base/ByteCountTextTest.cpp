#include "base/text/ByteCountText.h"

#include <gtest/gtest.h>

#include <array>

namespace tavix::text {
namespace {

struct SizeCase {
    int64_t bytes;
    const char* text;
};

TEST(ByteCountTextTest, DecimalUnitsWithTheirDecimals) {
    for (auto [bytes, text] : std::array<SizeCase, 9>{{{0, "0 KB"},
                                                       {1, "1 byte"},
                                                       {999, "999 bytes"},
                                                       {1000, "1 KB"},
                                                       {12'345, "12 KB"},
                                                       {999'499, "999 KB"},
                                                       {999'500, "1.0 MB"},
                                                       {4'830'000, "4.8 MB"},
                                                       {1'254'000'000, "1.25 GB"}}})
        EXPECT_EQ(fileSizeText(bytes), text) << bytes;
}

}  // namespace
}  // namespace tavix::text
