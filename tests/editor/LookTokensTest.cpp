/*
 * Checks that every colour token on the palette reads back by name as a Qt property holding an
 * opaque colour with the listed sRGB channels. It also checks that the palette declares exactly as
 * many properties of its own as the table lists, so adding or dropping a token without updating
 * the table fails.
 */
#include "editor/look/Palette.h"

#include <QVariant>
#include <gtest/gtest.h>

#include <array>

namespace tavix::look {
namespace {

struct TokenCase {
    const char* name;  // as QML reads it: Look.Palette.<name>
    double red, green, blue;
};

TEST(LookTokensTest, PaletteTokensHaveTheirSrgbValuesAndAreOpaque) {
    constexpr std::array<TokenCase, 15> kTokens{{
        {"text1", 0.96, 0.96, 0.96},
        {"text2", 0.72, 0.72, 0.72},
        {"text3", 0.52, 0.52, 0.52},
        {"text4", 0.36, 0.36, 0.36},
        {"text5", 0.28, 0.28, 0.28},
        {"well", 0.039, 0.039, 0.039},
        {"panel", 0.062, 0.062, 0.062},
        {"card", 0.1, 0.1, 0.1},
        {"hoverFill", 0.11, 0.11, 0.11},
        {"chip", 0.155, 0.155, 0.155},
        {"line", 0.149, 0.149, 0.149},
        {"lineHover", 0.22, 0.22, 0.22},
        {"accent", 0.49, 0.827, 0.988},
        {"warn", 0.988, 0.827, 0.302},
        {"danger", 0.9, 0.35, 0.35},
    }};
    const Palette palette;
    // propertyCount includes properties inherited from QObject, such as objectName; subtracting
    // propertyOffset leaves only those the palette itself declares.
    EXPECT_EQ(palette.metaObject()->propertyCount() - palette.metaObject()->propertyOffset(), int(kTokens.size()));
    // One 16-bit step is about 0.0000153. For example, 0.96 is stored as round(0.96 × 65535) =
    // 62914, which reads back as 0.960006, well within one step.
    constexpr double kChannelStep = 1.0 / 65535;  // QColor keeps 16 bits per channel
    for (const TokenCase& token : kTokens) {
        const QVariant value = palette.property(token.name);
        // ASSERT rather than EXPECT, so a name the palette lacks stops here instead of reading a
        // colour out of an invalid variant.
        ASSERT_TRUE(value.isValid()) << token.name;
        const QColor colour = value.value<QColor>();
        EXPECT_NEAR(colour.redF(), token.red, kChannelStep) << token.name;
        EXPECT_NEAR(colour.greenF(), token.green, kChannelStep) << token.name;
        EXPECT_NEAR(colour.blueF(), token.blue, kChannelStep) << token.name;
        // Exact equality holds because full alpha is stored as 65535, which converts back to
        // exactly 1.0.
        EXPECT_EQ(colour.alphaF(), 1.0) << token.name;
    }
}

}  // namespace
}  // namespace tavix::look
