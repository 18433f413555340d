// Qt switches the process locale to the user's on start-up; with a German locale the C library's
// own conversions use a decimal comma. Every number the program parses or writes must not change.
#include "base/json/JsonWrite.h"
#include "base/log/Log.h"
#include "base/text/Numbers.h"
#include "base/text/TextFormat.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace tavix {
namespace {

TEST(DecimalCommaLocaleTest, NumbersKeepTheDecimalPointUnderAGermanLocale) {
    // scripts/install-deps generates this locale; without it the test proves nothing.
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    int argc = 1;
    char name[] = "DecimalCommaLocaleTest";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);  // sets the process locale from LC_ALL
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    ASSERT_STREQ(probe, "2,5") << "the de_DE.UTF-8 locale is missing: run scripts/install-deps";

    EXPECT_EQ(text::parseNumber("2.5"), 2.5);
    EXPECT_EQ(text::parseNumber("2,5"), std::nullopt);
    EXPECT_EQ(text::parseNumber("-1.25e2"), -125.0);
    EXPECT_EQ(text::formatShortest(2.5), "2.5");
    EXPECT_EQ(text::formatText("%.2f|%5.1f|%g", 1.5, 2.25, 0.125), "1.50|  2.2|0.125");
    EXPECT_EQ(log::format("%.3f s", 0.5), "0.500 s");
    EXPECT_EQ(json::compact(json::OrderedJson{{"t", 1.5}}), R"({"t":1.5})");

    // Tests that follow in the same process expect the C locale again.
    ::unsetenv("LC_ALL");
    std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace tavix
