/*
 * Checks the pure helpers behind the audio export stage: turning a volume into a clamped gain,
 * deciding whether every track's gain counts as unity, formatting the gain list for the log, and
 * turning the recording's two host-clock times into a microphone offset placed on a 1/600 s grid.
 * The cases cover the edges: NaN, infinity, negative and over-range volumes, an empty list, and a
 * missing time on either side.
 */
#include "render/ExportAudioGains.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavix {
namespace {

TEST(ExportAudioGainsTest, VolumesAreClampedToZeroToTwo) {
    struct Case {
        double volume;
        float gain;
    };
    // NaN and infinity both come out as the top of the range, 2.0, not 0; a negative volume comes
    // out as 0.
    const Case cases[] = {{0.0, 0.0f},
                          {0.35, 0.35f},
                          {1.999, 1.999f},
                          {2.0, 2.0f},
                          {3.0, 2.0f},
                          {-1.0, 0.0f},
                          {std::numeric_limits<double>::quiet_NaN(), 2.0f},
                          {std::numeric_limits<double>::infinity(), 2.0f}};
    for (const Case& c : cases) EXPECT_EQ(gainFromVolume(c.volume), c.gain) << c.volume;
}

TEST(ExportAudioGainsTest, UnityMeansEveryGainWithinAThousandthOfOne) {
    EXPECT_TRUE(allGainsUnity({}));
    // An empty list counts as unity, and 1.0009 is still within a thousandth of one.
    EXPECT_TRUE(allGainsUnity({{2, gainFromVolume(1.0)}, {3, gainFromVolume(1.0009)}}));
    // Measured in single precision: 0.999 lands just inside, 1.001 just outside.
    EXPECT_TRUE(allGainsUnity({{2, gainFromVolume(0.999)}}));
    EXPECT_FALSE(allGainsUnity({{2, gainFromVolume(1.001)}}));
    EXPECT_FALSE(allGainsUnity({{2, 1.0f}, {3, gainFromVolume(1.0011)}}));
    EXPECT_FALSE(allGainsUnity({{2, 0.0f}}));
}

TEST(ExportAudioGainsTest, GainListTextShowsEachTrackWithItsShortestFloat) {
    // Each entry is "track:gain" joined by single spaces, and a whole gain still shows one
    // decimal, so 1.0f prints "1.0".
    EXPECT_EQ(describeGains({{2, 0.0f}, {3, 1.0f}}), "2:0.0 3:1.0");
    EXPECT_EQ(describeGains({{2, gainFromVolume(0.35)}, {3, 2.0f}}), "2:0.35 3:2.0");
    EXPECT_EQ(describeGains({{2, 0.0001f}}), "2:0.0001");
    EXPECT_EQ(describeGains({}), "");
}

TEST(ExportAudioGainsTest, MicrophoneOffsetNeedsBothTimesAndLandsOnTheSixHundredthGrid) {
    RecordingMeta meta;
    meta.firstFramePTS = 5000.0;
    meta.micFirstSamplePTS = 5000.2012;
    EXPECT_NEAR(micOffsetSeconds(meta), 0.2012, 1e-9);
    // 0.2012 s is 120.72 six-hundredths, which lands on 121/600, about 0.20167 s.
    EXPECT_DOUBLE_EQ(micInsertSeconds(micOffsetSeconds(meta)), 121.0 / 600);
    EXPECT_EQ(micInsertSeconds(-0.4), 0.0);
    EXPECT_EQ(micInsertSeconds(std::numeric_limits<double>::quiet_NaN()), 0.0);
    meta.firstFramePTS.reset();
    // Both times must be present. With either one missing the offset is 0, not one of the raw
    // host-clock values.
    EXPECT_EQ(micOffsetSeconds(meta), 0.0) << "a host-clock value alone is no offset";
    meta.firstFramePTS = 5000.0;
    meta.micFirstSamplePTS.reset();
    EXPECT_EQ(micOffsetSeconds(meta), 0.0);
}

}  // namespace
}  // namespace tavix
