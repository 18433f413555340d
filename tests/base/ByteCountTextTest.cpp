/*
 * Checks fileSizeText, which turns a byte count into text in decimal units of 1000. Counts under
 * 1000 are shown in bytes, except 0, which reads "0 KB". KB are shown with no decimals, MB with
 * one and GB with two. By default the figure rounds to nearest. SizeRounding::down and
 * SizeRounding::up round in the last digit shown, so only figures that are not exact differ
 * between the two directions.
 */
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
    // 999'499 stays 999 KB. 999'500 rounds to 1000 KB and is therefore shown as 1.0 MB.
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

// Room left is never told as more than there is, room needed never as less, also where the next unit begins; exact
// figures stay as they are.
TEST(ByteCountTextTest, RoundedDownOrUpInTheLastDigitShown) {
    struct Case {
        int64_t bytes;
        const char* down;
        const char* up;
    };
    const Case cases[] = {
        {999, "999 bytes", "999 bytes"},       {1000, "1 KB", "1 KB"},          {40'960, "40 KB", "41 KB"},
        {999'001, "999 KB", "1.0 MB"},         {1'000'000, "1.0 MB", "1.0 MB"}, {2'600'000, "2.6 MB", "2.6 MB"},
        {2'600'001, "2.6 MB", "2.7 MB"},       {2'699'999, "2.6 MB", "2.7 MB"}, {999'950'000, "999.9 MB", "1.00 GB"},
        {1'254'000'001, "1.25 GB", "1.26 GB"},
    };
    // For example, 40'960 bytes are 40.96 KB, which is 40 KB rounded down and 41 KB rounded up.
    // 999'950'000 bytes rounded up pass 999.9 MB and so are shown as 1.00 GB.
    for (const Case& c : cases) {
        EXPECT_EQ(fileSizeText(c.bytes, SizeRounding::down), c.down) << c.bytes;
        EXPECT_EQ(fileSizeText(c.bytes, SizeRounding::up), c.up) << c.bytes;
    }
}

}  // namespace
}  // namespace tavix::text
