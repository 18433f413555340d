/*
 * Checks that parseNumber reads a whole string as a double, with exponent, hexadecimal, inf and
 * nan forms allowed. It must reject surrounding whitespace, trailing text and the empty string,
 * and parseFiniteNumber must also refuse inf and nan. The second test checks that a locale using a
 * decimal comma changes neither result.
 */
#include "platform/text/Numbers.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cmath>
#include <optional>

namespace tavix::text {
namespace {

struct NumberCase {
    const char* text;
    std::optional<double> expected;
};

TEST(NumbersTest, ParseNumberFollowsTheCommandLineRule) {
    const std::array<NumberCase, 10> cases{{
        {"6", 6.0},
        {"-2.5", -2.5},
        {"3e-1", 0.3},
        {"0x1p4", 16.0},
        {"1.5s", std::nullopt},
        {" 6", std::nullopt},
        {"\t6", std::nullopt},
        {"", std::nullopt},
        {"6 ", std::nullopt},
        {"--region", std::nullopt},
    }};
    for (const auto& c : cases) EXPECT_EQ(parseNumber(c.text), c.expected) << c.text;
    EXPECT_TRUE(std::isinf(*parseNumber("inf")));
    EXPECT_TRUE(std::isnan(*parseNumber("nan")));
    EXPECT_FALSE(parseFiniteNumber("inf"));
    EXPECT_FALSE(parseFiniteNumber("nan"));
}

TEST(NumbersTest, ParsingIgnoresADecimalCommaLocale) {
    // setlocale returns null when the locale is not installed, so the test skips instead of
    // passing vacuously.
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (!previous) GTEST_SKIP() << "no de_DE locale on this machine";
    EXPECT_EQ(parseNumber("2.5"), 2.5);
    EXPECT_EQ(parseNumber("2,5"), std::nullopt);
    // Restores the C numeric locale so later tests in the process parse as usual.
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
}  // namespace tavix::text
