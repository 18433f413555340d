/*
 * Tests the picture-settings enumerations, PiP equality and the built-in preset tables. Each
 * enumeration must list its cases in a fixed order and map back from a raw value only on an exact
 * match. The first and last presets must agree with the default FrameStyle and PiPSettings.
 */
#include "model/settings/CursorSettings.h"
#include "model/settings/FramePresets.h"
#include "model/settings/FrameStyle.h"
#include "model/settings/PiPSettings.h"
#include "model/settings/RippleSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tavix {
namespace {

// Walks the all-cases array in order and checks that fromRaw undoes rawValue for each case. It
// returns the raw values in that same order, so the caller can check order and text with one
// vector comparison.
template <class Enum, size_t N, class FromRaw>
std::vector<std::string> rawValuesRoundTrip(const Enum (&all)[N], FromRaw fromRaw) {
    std::vector<std::string> raws;
    for (Enum value : all) {
        EXPECT_EQ(fromRaw(rawValue(value)), value);
        raws.emplace_back(rawValue(value));
    }
    return raws;
}

TEST(PictureSettingsTest, EnumerationsListTheirCasesInOrderAndBuildOnlyFromExactRawValues) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(rawValuesRoundTrip(kAllPiPShapes, pipShapeFromRaw), (Names{"圆形", "圆角"}));
    EXPECT_EQ(rawValuesRoundTrip(kAllFrameBackgrounds, frameBackgroundFromRaw), (Names{"无", "纯色", "渐变"}));
    EXPECT_EQ(rawValuesRoundTrip(kAllCursorStyles, cursorStyleFromRaw),
              (Names{"箭头", "深色箭头", "光点", "描边环", "准星"}));
    // Raw values are compared exactly: a name in another language, an empty string or a trailing
    // space gives nullopt rather than a nearest match.
    EXPECT_EQ(pipShapeFromRaw("circle"), std::nullopt);
    EXPECT_EQ(frameBackgroundFromRaw(""), std::nullopt);
    EXPECT_EQ(cursorStyleFromRaw("箭头 "), std::nullopt);
}

TEST(PictureSettingsTest, RippleStyleTakesOnlyTheExactFloats) {
    EXPECT_EQ(rawValue(RippleStyle::ripple), 0.0f);
    EXPECT_EQ(rawValue(RippleStyle::ring), 1.0f);
    EXPECT_EQ(rawValue(RippleStyle::dot), 2.0f);
    EXPECT_EQ(rippleStyleFromRaw(1.0f), RippleStyle::ring);
    // Negative zero compares equal to 0.0f, so it maps to ripple. 1.5 and the next float above 2.0
    // match no case, so nothing is rounded, and NaN equals no value.
    EXPECT_EQ(rippleStyleFromRaw(-0.0f), RippleStyle::ripple);
    EXPECT_EQ(rippleStyleFromRaw(1.5f), std::nullopt);
    EXPECT_EQ(rippleStyleFromRaw(std::nextafter(2.0f, 3.0f)), std::nullopt);
    EXPECT_EQ(rippleStyleFromRaw(NAN), std::nullopt);
}

TEST(PictureSettingsTest, PiPEqualityComparesEveryFieldExactly) {
    const PiPSettings base;
    PiPSettings mirrored = base;
    mirrored.mirrored = !base.mirrored;
    PiPSettings nudged = base;
    // nextafter moves center.x by the smallest possible float step, so this only differs if
    // equality compares floats exactly with no tolerance.
    nudged.center.x = std::nextafter(base.center.x, 1.0f);
    EXPECT_EQ(PiPSettings{}, base);
    EXPECT_NE(mirrored, base);
    EXPECT_NE(nudged, base);
}

TEST(PictureSettingsTest, PresetTablesMatchTheDefaultPicture) {
    const auto gradients = gradientPresets();
    ASSERT_EQ(gradients.size(), 12u);
    EXPECT_EQ(gradients.front().name, "石墨");
    EXPECT_EQ(gradients.front().colorA, FrameStyle{}.colorA);
    EXPECT_EQ(gradients.front().colorB, FrameStyle{}.colorB);
    EXPECT_EQ(gradients[10].name, "素白");
    EXPECT_EQ(gradients[10].colorA, (Rgba{0.93f, 0.93f, 0.94f, 1}));
    EXPECT_EQ(gradients.back().name, "沙丘");
    EXPECT_EQ(gradients.back().colorB, (Rgba{0.875f, 0.83f, 0.77f, 1}));
    // Two calls yielding the same data pointer shows the result refers to one shared table, not a
    // new copy per call.
    EXPECT_EQ(gradients.data(), gradientPresets().data());  // built once

    const auto corners = pipCornerPresets();
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_EQ(corners.front().name, "左上");
    EXPECT_EQ(corners.front().center, (Float2{0.155f, 0.2f}));
    EXPECT_EQ(corners.back().name, "右下");
    EXPECT_EQ(corners.back().center, PiPSettings{}.center);
}

}  // namespace
}  // namespace tavix
