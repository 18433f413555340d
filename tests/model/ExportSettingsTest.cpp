/*
 * Checks ExportSettings arithmetic: the output size derived from the source size and a resolution
 * choice, the bitrate and byte estimate, and the raw text labels of formats and resolutions with
 * their exact, case-sensitive parsing. settingsAt fixes MP4, 60 and 0.08 so that only the
 * resolution changes between cases.
 */
#include "model/export/ExportSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavix {
namespace {

using Resolution = ExportSettings::Resolution;
using Format = ExportSettings::Format;

// The bitrate below is width × height × 60 × 0.08. For example, 1920 × 1080 × 60 × 0.08 =
// 9,953,280 bit/s.
ExportSettings settingsAt(Resolution resolution) { return {Format::mp4, resolution, 60, 0.08}; }

struct SizeCase {
    Resolution resolution;
    int64_t sourceWidth, sourceHeight;
    int64_t width, height;
};

TEST(ExportSettingsTest, OutputSizeScalesDownDivisionFirstAndKeepsSidesEven) {
    // The width is the source aspect ratio times the target height, rounded and then lowered to an
    // even number. Computing 363 × 720 / 1056 in that order gives exactly 247.5, which would round
    // to 248. Dividing first gives 247.4999…, which rounds to 247 and then becomes 246. Odd sides
    // move down to even, so 7 becomes 6 and -5 becomes -6.
    const SizeCase cases[] = {
        {Resolution::p1080, 2560, 1440, 1920, 1080},
        {Resolution::p1080, 3024, 1964, 1662, 1080},  // 1662.89 rounds to 1663, then made even
        {Resolution::p720, 363, 1056, 246, 720},      // 247.49999999999997 with the division first
        {Resolution::p2160, 3456, 2234, 3342, 2160},
        {Resolution::p1440, 3456, 2234, 2228, 1440},
        {Resolution::p720, 3456, 2234, 1114, 720},
        {Resolution::p1080, 1920, 1080, 1920, 1080},  // equal height: untouched
        {Resolution::p1440, 1280, 800, 1280, 800},    // never scaled up
        {Resolution::source, 1919, 1079, 1918, 1078},
        {Resolution::p720, 1919, 0, 1918, 0},  // no height: no division
        {Resolution::p720, 7, -5, 6, -6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settingsAt(c.resolution).outputSize(c.sourceWidth, c.sourceHeight),
                  (ExportSettings::PixelSize{c.width, c.height}))
            << rawValue(c.resolution) << " " << c.sourceWidth << "x" << c.sourceHeight;
}

TEST(ExportSettingsTest, EstimatedBytesFollowTheBitRate) {
    const ExportSettings settings = settingsAt(Resolution::source);
    EXPECT_EQ(settings.bitsPerSecond(1920, 1080), 9'953'280);
    // 9,953,280 bit/s × 10 s ÷ 8 = 12,441,600 bytes.
    EXPECT_EQ(settings.estimatedBytes(1920, 1080, 10), 12'441'600);
    EXPECT_EQ(settings.estimatedBytes(1920, 1080, 0), 0);
    // 8,615,808 bit/s × 2.5 s ÷ 8 = 2,692,440 bytes.
    EXPECT_EQ(settings.estimatedBytes(1662, 1080, 2.5), 2'692'440);  // 0.08 x 107697600 = 8615808 bit/s
    // 13.5 bit over 1 s is 1.6875 bytes, and the estimate becomes 1.
    EXPECT_EQ((ExportSettings{Format::mov, Resolution::source, 30, 0.05}.estimatedBytes(3, 3, 1)), 1);  // 13.5 bit/s
    // Absurd sizes saturate instead of wrapping around.
    EXPECT_EQ(settings.estimatedBytes(INT64_MAX, INT64_MAX, 1e9), INT64_MAX);
}

TEST(ExportSettingsTest, RawValuesAreExactLabelsInPickerOrder) {
    std::vector<std::string> formats, resolutions;
    // Each raw label must parse back to the same value, and the lists must come out in the order
    // asserted below.
    for (auto format : kAllExportFormats) {
        formats.emplace_back(rawValue(format));
        EXPECT_EQ(exportFormatFromRaw(rawValue(format)), format);
    }
    for (auto resolution : kAllExportResolutions) {
        resolutions.emplace_back(rawValue(resolution));
        EXPECT_EQ(exportResolutionFromRaw(rawValue(resolution)), resolution);
    }
    EXPECT_EQ(formats, (std::vector<std::string>{"MP4", "MOV"}));
    EXPECT_EQ(resolutions, (std::vector<std::string>{"原始", "4K", "1440p", "1080p", "720p"}));
    EXPECT_EQ(exportResolutionFromRaw("4K"), Resolution::p2160);
    EXPECT_EQ(exportFormatFromRaw("MOV"), Format::mov);
    // Parsing is exact: a different case, an empty string or a leading space gives nullopt, with
    // no guessing.
    for (const char* text : {"4k", "mov", "Mp4", "1080P", "", " 720p"}) {
        EXPECT_EQ(exportResolutionFromRaw(text), std::nullopt) << text;
        EXPECT_EQ(exportFormatFromRaw(text), std::nullopt) << text;
    }
    EXPECT_EQ(fileExtension(Format::mp4), "mp4");
    EXPECT_EQ(fileExtension(Format::mov), "mov");
}

}  // namespace
}  // namespace tavix
