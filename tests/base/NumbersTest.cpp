/*
 * Checks parseNumber, parseFiniteNumber and formatShortest. A parse succeeds only when the entire
 * text is one number, hex and exponent forms included. Surrounding whitespace, suffixes and comma
 * decimals are rejected. formatShortest must give the shortest text that parses back to the
 * identical double.
 */
#include "base/text/Numbers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace tavix::text {
namespace {

struct NumberCase {
    const char* text;
    // nullopt means the text must be rejected.
    std::optional<double> expected;
};

TEST(NumbersTest, ParseNumberFollowsTheCommandLineRule) {
    // "0x1p4" is a hex float, 1 × 2⁴ = 16, and "0X1A" is hex 26. Each kind of whitespace is tried
    // at the front because any of them there must be refused, not skipped.
    const std::array<NumberCase, 17> cases{{
        {"6", 6.0},
        {"-2.5", -2.5},
        {"+4", 4.0},
        {"3e-1", 0.3},
        {"0x1p4", 16.0},
        {"0X1A", 26.0},
        {".5", 0.5},
        {"1.5s", std::nullopt},
        {" 6", std::nullopt},
        {"\t6", std::nullopt},
        {"\n6", std::nullopt},
        {"\v6", std::nullopt},
        {"\f6", std::nullopt},
        {"\r6", std::nullopt},
        {"", std::nullopt},
        {"6 ", std::nullopt},
        {"--region", std::nullopt},
    }};
    for (const auto& c : cases) EXPECT_EQ(parseNumber(c.text), c.expected) << c.text;
    // The three-character view holds '6', NUL, '7'; parsing stops at the NUL with text left over,
    // so the whole is rejected.
    EXPECT_EQ(parseNumber(std::string_view("6\0"
                                           "7",
                                           3)),
              std::nullopt)
        << "an embedded NUL ends the number early";
    EXPECT_EQ(parseNumber("1,5"), std::nullopt);
}

TEST(NumbersTest, InfinityAndNanAreNumbersButNotFiniteOnes) {
    // "1e999" overflows to infinity, so parseNumber accepts it as a number while parseFiniteNumber
    // rejects it.
    for (const char* text : {"inf", "-inf", "INF", "infinity", "1e999"}) {
        ASSERT_TRUE(parseNumber(text)) << text;
        EXPECT_TRUE(std::isinf(*parseNumber(text))) << text;
        EXPECT_EQ(parseFiniteNumber(text), std::nullopt) << text;
    }
    for (const char* text : {"nan", "NaN", "nan(1)"}) {
        ASSERT_TRUE(parseNumber(text)) << text;
        EXPECT_TRUE(std::isnan(*parseNumber(text))) << text;
        EXPECT_EQ(parseFiniteNumber(text), std::nullopt) << text;
    }
    EXPECT_EQ(parseFiniteNumber("-2.5"), -2.5);
    EXPECT_EQ(parseFiniteNumber("x"), std::nullopt);
}

struct ShortestCase {
    double value;
    const char* text;
};

TEST(NumbersTest, FormatShortestIsTheShortestTextThatReadsBack) {
    const std::array<ShortestCase, 6> cases{
        {{0.1, "0.1"}, {2.5, "2.5"}, {-3, "-3"}, {1e100, "1e+100"}, {1.0 / 3, "0.3333333333333333"}, {0, "0"}}};
    for (auto [value, text] : cases) EXPECT_EQ(formatShortest(value), text) << text;
    // Round trips include 0.1 + 0.2 (which is not 0.3), the largest double and the smallest
    // denormal.
    for (double value : {0.1 + 0.2, 1.0 / 3, 123456.789e-300, std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::denorm_min()})
        EXPECT_EQ(parseNumber(formatShortest(value)), value) << formatShortest(value);
}

}  // namespace
}  // namespace tavix::text
