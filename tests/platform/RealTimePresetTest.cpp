/*
 * Checks that realTimePreset picks a faster preset as frames grow or cores shrink, always at 60
 * fps.
 */
#include "platform/media/RealTimePreset.h"

#include <gtest/gtest.h>

#include <string>

namespace tavix::media {
namespace {

struct PresetCase {
    VideoCodec codec;
    int width, height;
    unsigned cores;
    const char* preset;
};

// At 8 cores, 960x540 HEVC gets superfast while 1280x720 needs ultrafast. A core count of 0 gets
// ultrafast.
TEST(RealTimePresetTest, BigFramesAndFewCoresGetTheFastestPreset) {
    const PresetCase cases[] = {
        {VideoCodec::hevc, 960, 540, 8, "superfast"},    {VideoCodec::hevc, 1280, 720, 8, "ultrafast"},
        {VideoCodec::hevc, 2560, 1440, 16, "ultrafast"}, {VideoCodec::hevc, 1280, 720, 2, "ultrafast"},
        {VideoCodec::hevc, 320, 180, 1, "superfast"},    {VideoCodec::h264, 1280, 720, 4, "superfast"},
        {VideoCodec::h264, 1920, 1080, 2, "ultrafast"},  {VideoCodec::hevc, 1280, 720, 0, "ultrafast"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(realTimePreset(c.codec, c.width, c.height, 60, c.cores)), c.preset)
            << c.width << "x" << c.height << " on " << c.cores;
}

}  // namespace
}  // namespace tavix::media
