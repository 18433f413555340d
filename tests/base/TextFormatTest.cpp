/*
 * Tests the printf-style formatText, the one-value formatNumber, and the UTF-8 helpers
 * codePointCount and padToWidth. Widths and precisions for %s are counted in code points rather
 * than bytes. A three-character Chinese label padded to six therefore gets three spaces, just like
 * a three-letter ASCII one. Numeric conversions must match printf exactly, including rounding and
 * '*' arguments.
 */
#include "base/text/TextFormat.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace tavix::text {
namespace {

TEST(TextFormatTest, StringWidthsCountCodePointsSoChineseColumnsLineUp) {
    // Each row: a label padded to six code points, then a bar; the bars must line up in code points.
    EXPECT_EQ(formatText("%-6s|", "录制库"), "录制库   |");
    EXPECT_EQ(formatText("%-6s|", "abc"), "abc   |");
    EXPECT_EQ(formatText("%6s|", "录制"), "    录制|");
    EXPECT_EQ(formatText("%-3s|", "放大镜头"), "放大镜头|") << "a longer text is never cut by a width";
    EXPECT_EQ(formatText("%.2s|", "电影感"), "电影|") << "precision counts code points too";
    // Precision 1 keeps one code point, then width 4 adds three spaces on the right.
    EXPECT_EQ(formatText("%-4.1s|", "平稳"), "平   |");
    EXPECT_EQ(formatText("%*s|%-*s|", 4, "轻弹", 3, "x"), "  轻弹|x  |");
    EXPECT_EQ(formatText("%*s|", -4, "匀速"), "匀速  |") << "a negative '*' width aligns left";
}

TEST(TextFormatTest, NumbersAndOtherConversionsFollowPrintf) {
    // %.0f of 99.6 rounds up to 100, and %% prints a single percent sign.
    EXPECT_EQ(formatText("%.2f %5.1f %.0f%%", 3.14159, 2.0, 99.6), "3.14   2.0 100%");
    EXPECT_EQ(formatText("%d %5d %-4d| %03d", -7, 42, 1, 5), "-7    42 1   | 005");
    EXPECT_EQ(formatText("%lld %zu %lu %x %c", 1LL << 40, size_t(3), 4UL, 255u, 'A'), "1099511627776 3 4 ff A");
    EXPECT_EQ(formatText("%.*f", 3, 0.5), "0.500");
    EXPECT_EQ(formatText("no conversions"), "no conversions");
    const std::string longText(300, 'x');
    EXPECT_EQ(formatText("%s|%.1f", longText.c_str(), 1e200).size(), 300 + 1 + 202) << "long results are not cut";
}

struct NumberCase {
    const char* format;
    double value;
    const char* text;
};

TEST(TextFormatTest, FormatNumberPrintsOneValueAndShowsEveryOtherConversionAsWritten) {
    // Each case formats one double. A conversion that cannot take a double, such as %s or %d, is
    // copied through unchanged, and a lone trailing % stays as it is.
    const std::array<NumberCase, 9> cases{{
        {"%.2f", 1.23456, "1.23"},
        {"%.0f°", 12.6, "13°"},
        {"%.0f%%", 150.0, "150%"},
        {"%.2fs", 12.3456, "12.35s"},
        {"%5.1f|%g", 2.5, "  2.5|2.5"},  // every floating conversion prints the same value
        {"%s %d %lld", 1.0, "%s %d %lld"},
        {"%*.*f", 0.5, "0.500000"},  // '*' reads no argument here
        {"level %", 1.0, "level %"},
        {"plain", 3.0, "plain"},
    }};
    for (auto [format, value, text] : cases) EXPECT_EQ(formatNumber(format, value), text) << format;
}

struct CountCase {
    const char* text;
    size_t codePoints;
};

TEST(TextFormatTest, CodePointCountCountsEachInvalidByteAsOne) {
    const std::array<CountCase, 7> cases{{
        {"", 0},
        {"abc", 3},
        {"录制库", 3},
        {"✓ 通过", 4},
        {"\xF0\x9F\x8E\xAC", 1},  // one emoji, four bytes
        {"\xFF\xFE", 2},
        {"a\x80"
         "b\xE5\xBD",
         5},  // a stray continuation byte, then a cut-off sequence of two bytes
    }};
    // Each invalid byte counts as one: in the last case, a, the stray 0x80, b and the two bytes of
    // the cut-off sequence make five.
    for (auto [text, codePoints] : cases) EXPECT_EQ(codePointCount(text), codePoints) << text;
    // Three code points padded to five get two spaces, on the right by default and on the left
    // when the third argument is true.
    EXPECT_EQ(padToWidth("摄像头", 5), "摄像头  ");
    EXPECT_EQ(padToWidth("摄像头", 5, true), "  摄像头");
}

}  // namespace
}  // namespace tavix::text
