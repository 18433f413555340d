// The player's sound on the test environment's PulseAudio server: its clock, and what reaches the
// speakers (a null sink of the test's own, recorded at its monitor). Times are compared inside one recording, so a busy
// machine or a sink that is slow to start moves both sides alike. A run in which the sound ran dry is
// run again (PlayerWaits).
#include "render/player/BuildPlaybackComposition.h"
#include "render/player/MediaPlayer.h"
#include "render/support/MonitorRecording.h"
#include "render/support/PlayerWaits.h"
#include "support/SoundFixtures.h"
#include "support/ScopedEnv.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using namespace tavix::testing;

constexpr double kFirstFrame = 500.0;      // host-clock seconds
constexpr double kOnsetTolerance = 0.010;  // the narration lands within 10 ms of where it belongs

class MediaPlayerSoundTest : public ::testing::Test {
protected:
    // A 3 s recording: system audio a 1 kHz tone from 0; the narration a 600 Hz tone of 2.5 s whose
    // first sample came micDelay after the first frame.
    RecordingProject package(double micDelay) {
        const fs::path folder = scratch_ / "20260101-120000.recording";
        if (!fs::exists(folder)) {
            fs::create_directories(folder);
            makeScreenMovie(folder / "screen.mov", 3.0, true);
            makeMicrophone(folder / "mic.m4a", 2.5);
        }
        RecordingProject project;
        project.url = folder;
        project.meta.firstFramePTS = kFirstFrame;
        project.meta.duration = 3.0;
        project.meta.micFirstSamplePTS = kFirstFrame + micDelay;
        return project;
    }

    // Plays the player from 0 while the speakers are recorded; `script` drives it, then it pauses.
    media::StereoSamples record(MediaPlayer& player, const std::function<void()>& script) {
        MonitorRecording monitor(speakers_.monitor(), scratch_ / "monitor.wav");
        player.seek(0);
        player.play();
        script();
        player.pause();
        return monitor.finish();
    }

    ScratchFolder scratch_;
    PrivateSpeakers speakers_;  // made before any player connects to the server
};

TEST_F(MediaPlayerSoundTest, OneSecondOfPlayMovesTheClockOneSecondWithAndWithoutASoundServer) {
    const RecordingProject project = package(0.3);
    for (bool server : {true, false}) {
        std::optional<ScopedEnv> nowhere;
        if (!server) nowhere.emplace("PULSE_SERVER", "unix:/nonexistent/tavix-no-server");
        auto player = MediaPlayer::open(buildPlaybackComposition(project).asset);
        EXPECT_EQ(player->hasSound(), server);
        EXPECT_EQ(player->audioTrackCount(), 2);
        double moved = 0, waited = 0;
        withoutStalls(*player, [&] {
            player->seek(0);
            player->play();
            ASSERT_TRUE(waitForTime(*player, 0.05)) << "server " << server;
            const double item0 = player->currentTime(), host0 = steadySeconds();
            sleepSeconds(1.0);
            moved = player->currentTime() - item0;
            waited = steadySeconds() - host0;
            player->pause();
        });
        EXPECT_NEAR(moved, waited, 0.05) << "server " << server;
    }
}

TEST_F(MediaPlayerSoundTest, TheNarrationIsHeardAtItsOffsetFromTheSystemSound) {
    auto player = MediaPlayer::open(buildPlaybackComposition(package(0.3)).asset);
    ASSERT_TRUE(player->hasSound());
    double system = -1, narration = -1;
    withoutStalls(*player, [&] {
        const media::StereoSamples heard = record(*player, [&] { ASSERT_TRUE(waitForTime(*player, 1.0)); });
        system = toneCrossing(heard, kSystemToneHz, 0, true);
        narration = toneCrossing(heard, kMicToneHz, 0, true);
    });
    ASSERT_GE(system, 0) << "the system sound was not heard";
    ASSERT_GE(narration, 0) << "the narration was not heard";
    EXPECT_NEAR(narration - system, 0.3, kOnsetTolerance);
}

TEST_F(MediaPlayerSoundTest, TrackGainsScaleEachTrackAndZeroSilencesIt) {
    auto player = MediaPlayer::open(buildPlaybackComposition(package(0.3)).asset);
    double unity = 0, doubled = 0, silenced = 0, narration = 0;
    withoutStalls(*player, [&] {
        player->setTrackGain(2, 1.0f);
        const media::StereoSamples heard = record(*player, [&] {
            ASSERT_TRUE(waitForTime(*player, 1.0));
            player->setTrackGain(2, 2.0f);  // the system sound, +6 dB
            ASSERT_TRUE(waitForTime(*player, 1.8));
            player->setTrackGain(2, 0.0f);
            ASSERT_TRUE(waitForTime(*player, 2.6));
        });
        const double start = toneCrossing(heard, kSystemToneHz, 0, true);  // item time 0
        ASSERT_GE(start, 0);
        // Windows well clear of the changes (the sound queued before a change plays as it was).
        unity = toneDecibels(heard, kSystemToneHz, start + 0.4, start + 0.9);
        doubled = toneDecibels(heard, kSystemToneHz, start + 1.25, start + 1.7);
        silenced = toneDecibels(heard, kSystemToneHz, start + 2.05, start + 2.5);
        narration = toneDecibels(heard, kMicToneHz, start + 2.05, start + 2.5);
    });
    EXPECT_NEAR(unity, 0, 0.5);
    EXPECT_NEAR(doubled - unity, 20 * std::log10(2.0), 0.5);
    EXPECT_LT(silenced, -40);
    EXPECT_NEAR(narration, 0, 0.5) << "the narration keeps its own gain";
}

TEST_F(MediaPlayerSoundTest, PauseAndResumeGoOnFromWhereTheSoundStopped) {
    auto player = MediaPlayer::open(buildPlaybackComposition(package(0.6)).asset);
    double pausedAt = 0, started = -1, stopped = -1, resumed = -1, narration = -1;
    withoutStalls(*player, [&] {
        const media::StereoSamples heard = record(*player, [&] {
            ASSERT_TRUE(waitForTime(*player, 0.3));
            player->pause();
            pausedAt = player->currentTime();
            sleepSeconds(0.4);
            EXPECT_EQ(player->currentTime(), pausedAt) << "a paused clock stands still";
            player->play();
            ASSERT_TRUE(waitForTime(*player, 1.2));
        });
        started = toneCrossing(heard, kSystemToneHz, 0, true);
        stopped = toneCrossing(heard, kSystemToneHz, started, false);
        resumed = toneCrossing(heard, kSystemToneHz, stopped, true);
        narration = toneCrossing(heard, kMicToneHz, 0, true);
    });
    ASSERT_GE(started, 0);
    ASSERT_GT(stopped, started);
    ASSERT_GT(resumed, stopped);
    ASSERT_GT(narration, resumed);
    // After the pause the sound goes on exactly from where it stopped: no piece left out or heard twice.
    EXPECT_NEAR(narration - resumed, 0.6 - pausedAt, kOnsetTolerance);
    // And the paused clock tells where that was (the sink may play a few ms past the pause).
    EXPECT_NEAR(stopped - started, pausedAt, 2 * kOnsetTolerance);
}

}  // namespace
}  // namespace tavix
