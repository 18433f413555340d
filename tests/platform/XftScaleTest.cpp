/*
 * Checks that the backing scale is Xft.dpi divided by 96 when read from an X resource string, and
 * that Latin-1 text becomes UTF-8.
 */
#include "platform/x11/WindowProperties.h"
#include "platform/x11/XftScale.h"

#include <gtest/gtest.h>

#include <array>

namespace tavix::x11 {
namespace {

struct ResourceCase {
    const char* resources;
    double scale;
};

TEST(XftScaleTest, BackingScaleIsXftDpiOver96) {
    // When Xft.dpi appears twice, the last line wins. Spaces around the colon are allowed, so
    // 120/96 = 1.25. A wildcard name, a longer name, text, zero, a negative value or infinity all
    // leave the scale at 1.0.
    const std::array<ResourceCase, 12> cases{{
        {"", 1.0},
        {"Xft.dpi:\t96\n", 1.0},
        {"Xft.dpi:\t192", 2.0},
        {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 1.5},
        {"Xft.dpi : 120\n", 1.25},
        {"Xft.dpi:\t96\nXft.dpi:\t192\n", 2.0},
        {"*.dpi:\t192\n", 1.0},
        {"Xft.dpis:\t192\n", 1.0},
        {"Xft.dpi:\tlarge\n", 1.0},
        {"Xft.dpi:\t0\n", 1.0},
        {"Xft.dpi:\t-96\n", 1.0},
        {"Xft.dpi:\tinf\n", 1.0},
    }};
    for (const ResourceCase& c : cases)
        EXPECT_DOUBLE_EQ(backingScaleFromResources(c.resources), c.scale) << c.resources;
}

TEST(XftScaleTest, Latin1BecomesUtf8) {
    // Bytes 0xE9 and 0xFF are é and ÿ in Latin-1 and become two-byte UTF-8 sequences. ASCII passes
    // through unchanged.
    EXPECT_EQ(latin1ToUtf8("Caf\xe9 \xff"), "Caf\u00e9 \u00ff");
    EXPECT_EQ(latin1ToUtf8("plain"), "plain");
}

}  // namespace
}  // namespace tavix::x11
