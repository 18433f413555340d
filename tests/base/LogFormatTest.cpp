/*
 * Checks that format renders printf-style strings that use the %{public}, %{private} and %{bool}
 * markers. The privacy markers change nothing in the output and %{bool}d turns one int into true
 * or false. Width, precision, star arguments and malformed conversions are each pinned to an exact
 * result.
 */
#include "base/log/Log.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace tavix::log {
namespace {

TEST(LogFormatTest, PrivacyMarkersAndBoolFormsAreUnderstood) {
    EXPECT_EQ(format("opened %{public}s in %{private}s", "meta.json", "/home/a"), "opened meta.json in /home/a");
    EXPECT_EQ(format("camera %{bool}d, mic %{bool}d", 1, 0), "camera true, mic false");
    // 7 is nonzero and gives "true"; the following %d then consumes the next argument, 3.
    EXPECT_EQ(format("%{bool}d %d", 7, 3), "true 3") << "%{bool}d takes exactly one int";
    EXPECT_EQ(format("%{public}s|", static_cast<const char*>(nullptr)), "(null)|");
    // Width and precision count characters, not UTF-8 bytes: the two-character "录制" gets four pad
    // spaces to reach 6, and .2 keeps the first two characters of "电影感".
    EXPECT_EQ(format("[%{public}-6s] %{public}.2s", "录制", "电影感"), "[录制    ] 电影");
    EXPECT_EQ(format("%{public}8s|", "abc"), "     abc|");
}

TEST(LogFormatTest, PrintfConversionsMatchTheirArguments) {
    EXPECT_EQ(format("%d frames, %lld bytes, %zu items, %.2f s, %5.1f%%", 60, 1LL << 33, size_t(9), 0.125, 50.0),
              "60 frames, 8589934592 bytes, 9 items, 0.12 s,  50.0%");
    EXPECT_EQ(format("%*d|%-*d|", 4, 7, 3, 1), "   7|1  |");
    EXPECT_EQ(format("%u %x %X %c", 4000000000u, 0xbeef, 0xbeef, 'z'), "4000000000 beef BEEF z");
}

TEST(LogFormatTest, OddFormatsNeverCrashOrCutText) {
    EXPECT_EQ(format("100%"), "100%") << "a format that ends inside a conversion keeps its text";
    EXPECT_EQ(format("%{public"), "%{public");
    // The unknown %y is copied as text and consumes nothing, so 5 still goes to %d.
    EXPECT_EQ(format("%y then %d", 5), "%y then 5") << "an unknown conversion takes no argument";
    const std::string path(700, 'p');
    // A 700-character argument padded to width 710 gets exactly 10 spaces, so long output must
    // come through whole.
    EXPECT_EQ(format("%-710s|", path.c_str()), path + std::string(10, ' ') + "|");
}

}  // namespace
}  // namespace tavix::log
