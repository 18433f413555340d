// Recorded sound kept on the host clock while the device's clock drifts, and across lost sound.
#include "platform/audio/SampleTimeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <random>
#include <vector>

namespace tavix::audio {
namespace {

constexpr int kRate = 48000;
constexpr int kBlockFrames = 480;  // 10 ms, as the record stream asks for
constexpr double kStart = 1000;    // host seconds of the first frame
// A measured capture time strays by up to this much (a block read before the rest of its burst
// arrived, a latency report that changed since the server sent it).
constexpr double kStray = 0.010;

// A source whose clock runs `ppm` parts per million fast (positive) or slow against the host clock:
// it delivers blocks of kBlockFrames frames; the host time of each block's first frame, exactly and
// as measured (off by up to kStray).
class DriftingSource {
public:
    explicit DriftingSource(uint32_t seed) : random_(seed) {}

    void setPpm(double ppm) { ppm_ = ppm; }
    // The next block's first frame: its exact host time, and the time measured.
    double exactTime() const { return hostTime_; }
    double measuredTime() { return hostTime_ + stray_(random_); }
    // Frames of the block (a ramp, so the frames can be told apart).
    std::vector<float> block() const {
        std::vector<float> frames(kBlockFrames);
        for (int i = 0; i < kBlockFrames; ++i) frames[size_t(i)] = float(i) / kBlockFrames;
        return frames;
    }
    // The source moves on by one block of its own clock.
    void advance() { hostTime_ += double(kBlockFrames) / (kRate * (1 + ppm_ * 1e-6)); }
    // The source moves on by `seconds` without delivering (sound lost).
    void skip(double seconds) { hostTime_ += seconds; }

private:
    std::mt19937 random_;
    std::uniform_real_distribution<double> stray_{-kStray / 2, kStray};
    double ppm_ = 0;
    double hostTime_ = kStart;
};

// A timeline fed block by block, each placed block paired with the exact time of the block it came
// from (the first blocks come out together, once they have been measured).
class Feeder {
public:
    explicit Feeder(int channels) : timeline(kRate, channels) {}

    struct Placed {
        SampleTimeline::Block block;
        double exact = 0;
    };
    std::vector<Placed> feed(std::span<const float> frames, std::optional<double> measured, double exact) {
        exact_.push_back(exact);
        std::vector<Placed> placed;
        for (SampleTimeline::Block& block : timeline.place(frames, measured, 0)) {
            placed.push_back({std::move(block), exact_.front()});
            exact_.pop_front();
        }
        return placed;
    }
    // Once the timeline has started: the one block placed.
    SampleTimeline::Block feedOne(std::span<const float> frames, std::optional<double> measured) {
        std::vector<Placed> placed = feed(frames, measured, 0);
        EXPECT_EQ(placed.size(), 1u);
        return placed.empty() ? SampleTimeline::Block{} : std::move(placed.front().block);
    }

    SampleTimeline timeline;

private:
    std::deque<double> exact_;
};

TEST(SampleTimelineTest, ADeviceClock200PpmFastThenSlowStaysWithin20MsOfTheHostClockForAnHour) {
    DriftingSource source(7);
    Feeder feeder(1);
    const int blocksPerHalfHour = 30 * 60 * kRate / kBlockFrames;
    double worst = 0, start = 0;
    int64_t placedFrames = 0, deliveredFrames = 0;
    for (const double ppm : {200.0, -200.0}) {
        source.setPpm(ppm);
        for (int n = 0; n < blocksPerHalfHour; ++n) {
            for (const auto& [placed, exact] : feeder.feed(source.block(), source.measuredTime(), source.exactTime())) {
                if (placedFrames == 0) start = placed.pts;
                // Stamps follow the frames placed before them, without a gap or an overlap.
                ASSERT_NEAR(placed.pts, start + double(placedFrames) / kRate, 1e-6);
                worst = std::max(worst, std::abs(placed.pts - exact));
                ASSERT_LT(worst, 0.020) << "block " << n << " at " << ppm << " ppm";
                placedFrames += int64_t(placed.interleaved.size());
            }
            deliveredFrames += kBlockFrames;
            source.advance();
        }
    }
    // 200 ppm over half an hour is 0.36 s: the first half repeated that much, the second dropped it.
    EXPECT_NEAR(double(placedFrames - deliveredFrames) / kRate, 0, 0.02);
    EXPECT_LT(worst, 0.015);
}

TEST(SampleTimelineTest, StrayingMeasurementsAloneNeverMakeAGapOrAnOverlap) {
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        DriftingSource source(seed);
        Feeder feeder(2);
        for (int n = 0; n < 6000; ++n) {  // a minute
            std::vector<float> stereo;
            for (float value : source.block()) stereo.insert(stereo.end(), {value, -value});
            for (const auto& [placed, exact] : feeder.feed(stereo, source.measuredTime(), source.exactTime()))
                ASSERT_LE(std::abs(int64_t(placed.interleaved.size() / 2) - kBlockFrames), 3) << n;
            source.advance();
        }
        // At most what the first measurements were off is steered away.
        EXPECT_LE(std::abs(feeder.timeline.correctedFrames()), kStray * kRate) << seed;
    }
}

TEST(SampleTimelineTest, LostSoundBecomesSilenceAndTheTimelineCatchesUpAtOnce) {
    DriftingSource source(3);
    Feeder feeder(1);
    SampleTimeline& timeline = feeder.timeline;
    for (int n = 0; n < 100; ++n) {
        feeder.feed(source.block(), source.measuredTime(), 0);
        source.advance();
    }
    const auto place = [&](std::optional<double> measured) {
        SampleTimeline::Block placed = feeder.feedOne(source.block(), measured);
        source.advance();
        return placed;
    };
    // A block read before the rest of a late burst arrived seems 0.12 s late: one such reading is
    // not a gap.
    EXPECT_LE(std::abs(int64_t(place(source.exactTime() + 0.12).interleaved.size()) - kBlockFrames), 3);
    for (int n = 0; n < 30; ++n) place(source.measuredTime());
    EXPECT_LE(std::abs(timeline.correctedFrames()), kStray * kRate);
    source.skip(0.3);  // the machine was too busy to read for 0.3 s, or the source was silent
    // The first block after the gap comes after silence as long as the gap.
    const double exact = source.exactTime();
    const SampleTimeline::Block first = place(source.measuredTime());
    const int64_t silence = int64_t(first.interleaved.size()) - kBlockFrames;
    EXPECT_NEAR(double(silence) / kRate, 0.3, kStray);
    for (int64_t i = 0; i < silence; ++i) ASSERT_EQ(first.interleaved[size_t(i)], 0.0f) << i;
    EXPECT_NEAR(first.pts + double(silence) / kRate, exact, kStray) << "the frames after the silence";
    const SampleTimeline::Block after = place(source.measuredTime());
    EXPECT_NEAR(after.pts, source.exactTime() - double(kBlockFrames) / kRate, kStray);

    // After a long pause the timeline starts again at the block's time, without making the silence.
    source.skip(30);
    const double resumed = source.exactTime();
    const SampleTimeline::Block later = place(source.measuredTime());
    EXPECT_EQ(later.interleaved.size(), size_t(kBlockFrames));
    EXPECT_NEAR(later.pts, resumed, kStray);

    // Blocks whose time could not be measured just follow on.
    const SampleTimeline::Block unmeasured = place(std::nullopt);
    EXPECT_EQ(unmeasured.interleaved.size(), size_t(kBlockFrames));
    EXPECT_NEAR(unmeasured.pts, later.pts + double(later.interleaved.size()) / kRate, 1e-6);
}

TEST(SampleTimelineTest, AStretchedBlockKeepsItsEndsAndItsShape) {
    // The clock jumps 10 ms ahead of the samples, less than a gap: the blocks are stretched by at
    // most 0.5 % each until the timeline has caught up.
    Feeder feeder(1);
    std::vector<float> ramp(kBlockFrames);
    for (int i = 0; i < kBlockFrames; ++i) ramp[size_t(i)] = float(i);
    double host = kStart;
    int64_t placedFrames = 0;
    for (int n = 0; n < 400; ++n) {
        const double lag = n >= 100 ? 0.01 : 0;
        for (const auto& [placed, exact] : feeder.feed(ramp, host + lag, 0)) {
            const size_t made = placed.interleaved.size();
            ASSERT_LE(std::abs(int64_t(made) - kBlockFrames), 3) << n;  // 0.5 % of 480 frames
            ASSERT_EQ(placed.interleaved.front(), 0.0f);
            ASSERT_EQ(placed.interleaved.back(), float(kBlockFrames - 1));
            for (size_t i = 1; i < made; ++i) ASSERT_GT(placed.interleaved[i], placed.interleaved[i - 1]) << n;
            placedFrames += int64_t(made);
        }
        host += double(kBlockFrames) / kRate;
    }
    EXPECT_NEAR(double(placedFrames) / kRate - 4.0, 0.01, SampleTimeline::kSettledSeconds + 0.001);
}

}  // namespace
}  // namespace tavix::audio
