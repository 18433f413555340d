// The playback stream on the test environment's null sink: its clock runs with the sound it plays.
#include "platform/audio/PlaybackStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace tavix::audio {
namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

TEST(PlaybackStreamTest, ItsClockRunsWithThePlayedSoundStandsStillWhenCorkedAndRestartsAtAFlush) {
    auto connection = PulseConnection::shared();
    ASSERT_TRUE(connection) << connection.error().message;
    auto opened = PlaybackStream::open(*connection, "clock test");
    ASSERT_TRUE(opened) << opened.error().message;
    PlaybackStream& stream = **opened;

    std::atomic<bool> stop = false;
    std::thread feeder([&] {  // silence, as much as the server asks for
        std::vector<float> silence;
        while (!stop) {
            const size_t frames = stream.waitWritable(0.1);
            silence.assign(frames * PlaybackStream::kChannels, 0.0f);
            EXPECT_TRUE(stream.write(silence));
        }
    });
    ASSERT_TRUE(stream.setCorked(false));
    // An idle null sink finishes the long block it is in (up to 2 s) before it plays anything.
    const double started = *stream.heardSeconds();
    for (int i = 0; i < 500 && *stream.heardSeconds() <= started + 0.05; ++i) sleepFor(0.01);
    const double heard0 = *stream.heardSeconds(), host0 = now();
    sleepFor(1.0);
    const double heard1 = *stream.heardSeconds(), host1 = now();
    EXPECT_NEAR(heard1 - heard0, host1 - host0, 0.05);

    ASSERT_TRUE(stream.setCorked(true));
    const double corked = *stream.heardSeconds();
    sleepFor(0.2);
    EXPECT_NEAR(*stream.heardSeconds(), corked, 0.002) << "a corked stream's clock stands still";

    ASSERT_TRUE(stream.flush());
    EXPECT_LE(*stream.heardSeconds(), 0.005) << "nothing written since the flush has been heard";
    EXPECT_FALSE(stream.failed());

    stop = true;
    stream.wake();
    feeder.join();
}

}  // namespace
}  // namespace tavix::audio
