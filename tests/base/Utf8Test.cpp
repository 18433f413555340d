#include "base/text/Utf8.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace tavix::text {
namespace {

struct Utf8Case {
    std::string bytes;
    bool valid;
    std::string sanitized;
};

TEST(Utf8Test, StrictValidationAndReplacementOfBadBytes) {
    const std::string fffd = "\xEF\xBF\xBD";
    const std::array<Utf8Case, 13> cases{{
        {"", true, ""},
        {"plain ascii", true, "plain ascii"},
        {"录制库 ✓ \xF0\x9F\x8E\xAC", true, "录制库 ✓ \xF0\x9F\x8E\xAC"},
        {"\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},  // U+10FFFF, the last code point
        {"a\xFF"
         "b",
         false, "a" + fffd + "b"},
        {"\xC0\xAF", false, fffd + fffd},                        // overlong '/'
        {"\xE0\x80\xAF", false, fffd + fffd + fffd},             // overlong, three bytes
        {"\xED\xA0\x80", false, fffd + fffd + fffd},             // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", false, fffd + fffd + fffd + fffd},  // above U+10FFFF
        {"\x80", false, fffd},                                   // a lone continuation byte
        {"\xE5\xBD", false, fffd + fffd},                        // cut off at the end
        {"\xE5"
         "a",
         false, fffd + "a"},  // cut off by an ASCII byte
        {std::string("a\0b", 3), true, std::string("a\0b", 3)},
    }};
    for (const auto& c : cases) {
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes;
        EXPECT_EQ(sanitizeUtf8(c.bytes), c.sanitized) << c.bytes;
        EXPECT_TRUE(isValidUtf8(sanitizeUtf8(c.bytes))) << c.bytes;
    }
}

}  // namespace
}  // namespace tavix::text
