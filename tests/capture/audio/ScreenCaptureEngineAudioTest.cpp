// System audio in screen.mov: the screen capture engine on a private X server, recording what a
// private sound server's default sink plays.
#include "capture/ScreenCaptureEngine.h"

#include "base/concurrency/HostClock.h"
#include "capture/support/CaptureEngineFixture.h"
#include "platform/media/CaptureWriter.h"
#include "platform/media/VideoFrameReader.h"
#include "support/PrivateAudioServer.h"
#include "support/PrivateDisplayTest.h"
#include "support/ScopedEnv.h"
#include "support/MediaFixtures.h"
#include "support/ScratchFolder.h"
#include "support/SoundFixtures.h"
#include "support/TonePlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <thread>

namespace tavix {
namespace {

using testing::ScratchFolder;
using testing::X11HelperClient;

constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kWhite = 0xffffff;
constexpr int kWidth = 320;
constexpr int kHeight = 180;

void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

class SystemAudioTest : public testing::PrivateDisplayTest {
protected:
    SystemAudioTest() : PrivateDisplayTest(kWidth, kHeight) {}

    void SetUp() override {
        PrivateDisplayTest::SetUp();
        auto backdrop = X11HelperClient::NewWindow::of({0, 0, kWidth, kHeight}, "Backdrop", "helper");
        backdrop.backgroundPixel = kGrey;
        backdrop_ = helper_->createWindow(backdrop);
        helper_->sync();
    }

    void startAudioServer() {
        auto server = testing::PrivateAudioServer::start();
        ASSERT_TRUE(server) << server.error();
        audioServer_ = std::move(*server);
    }

    // Starts a capture of the whole display, with system audio unless told otherwise; the first frame's time.
    std::optional<double> start(ScreenCaptureEngine& engine, bool systemAudio = true) {
        std::promise<double> first;
        std::future<double> firstFrame = first.get_future();
        engine.onFirstFrame = [&first](double pts) { first.set_value(pts); };
        ScreenCaptureEngine::Config config;
        config.displayID = helper_->firstOutput();
        config.scope = CaptureScope::display(config.displayID);
        config.outputURL = movie();
        config.capturesSystemAudio = systemAudio;
        const auto started = engine.start(config);
        EXPECT_TRUE(started) << started.error().description();
        if (!started || firstFrame.wait_for(std::chrono::seconds(10)) != std::future_status::ready) return std::nullopt;
        return firstFrame.get();
    }

    std::filesystem::path movie() const { return folder_ / "screen.mov"; }

    // A screen to record, repainted whole by a painter when it changes.
    struct ScreenCase {
        const char* name;
        double changesPerSecond;  // 0: a still screen
        bool sound;
    };
    // Starts the engine on the case, the player playing for `seconds` when the case has sound, and then the
    // case's painter (in `painter`, painting until it is reset); the first frame's time.
    std::optional<double> startCase(ScreenCaptureEngine& engine, const ScreenCase& screen, double seconds,
                                    testing::TonePlayer& player, std::optional<testing::Painter>& painter) {
        if (screen.sound) player.play(seconds);
        const std::optional<double> first = start(engine, screen.sound);
        if (first && screen.changesPerSecond > 0)
            painter.emplace(server_->display(), backdrop_, Rect{0, 0, kWidth, kHeight}, screen.changesPerSecond);
        return first;
    }

    std::unique_ptr<testing::PrivateAudioServer> audioServer_;
    xcb_window_t backdrop_ = 0;
    ScratchFolder folder_;
};

TEST_F(SystemAudioTest, WhatTheSpeakersPlayIsAStereoTrackOfScreenMovFromTimeZero) {
    startAudioServer();
    testing::TonePlayer player(testing::kSystemToneHz);
    ASSERT_TRUE(player.playing());
    player.play(30);
    ASSERT_TRUE(player.onset());

    ScreenCaptureEngine engine(ScreenCaptureEngine::Setup{server_->display()});
    ASSERT_TRUE(start(engine));
    sleepFor(2.0);
    const ScreenCaptureEngine::Report report = engine.stop();
    EXPECT_FALSE(report.interrupted);
    EXPECT_TRUE(report.hasSystemAudio);
    ASSERT_TRUE(report.firstFramePTS && report.lastAnyPTS);
    const double movieSeconds = *report.lastAnyPTS - *report.firstFramePTS;

    const std::vector<testing::ProbedStream> streams = testing::probeStreams(movie());
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].type, "video");
    EXPECT_EQ(streams[1].type, "audio");
    EXPECT_EQ(streams[1].channels, 2);
    EXPECT_NEAR(streams[1].startSeconds, 0, 1e-3);
    double start = -1;
    const media::StereoSamples samples = testing::decodeAudio(movie(), 0, &start);
    EXPECT_NEAR(start, 0, 1e-3);
    // As long as the picture (the tail frame lasts 1/60 s), or a little longer: the AAC frames of
    // 1024 samples at either end, and sound recorded until the stop, after the last frame.
    const double soundSeconds = double(samples.size()) / media::StereoSamples::kSampleRate;
    EXPECT_GE(soundSeconds, movieSeconds + 1 / 60.0 - 0.005);
    EXPECT_LE(soundSeconds, movieSeconds + 0.15);
    // The tone throughout, in both channels (a few milliseconds at the start may be silence: the
    // first sound recorded after the first frame; the player itself may run dry once or twice on a
    // busy machine).
    const media::StereoSamples right{samples.right, samples.right};
    for (const media::StereoSamples* channel : {&samples, &right})
        EXPECT_GT(testing::toneCoverage(*channel, testing::kSystemToneHz, 0.03, movieSeconds - 0.05), 0.85);
}

TEST_F(SystemAudioTest, AFlashPaintedWithAClickLandsWithinTwoFramesOfIt) {
    startAudioServer();
    testing::TonePlayer player(testing::kSystemToneHz);
    ASSERT_TRUE(player.playing());
    // The flash is painted when the click is due to be heard; when the player's sound stalled in
    // between (a busy machine), the two were not together and the recording is made again.
    constexpr int kAttempts = 3;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        helper_->fill(backdrop_, {0, 0, kWidth, kHeight}, kGrey);
        helper_->sync();
        ScreenCaptureEngine engine(ScreenCaptureEngine::Setup{server_->display()});
        ASSERT_TRUE(start(engine));
        sleepFor(0.5);
        player.play(0.1);
        const double due = player.expectedOnset();
        while (hostNow() < due) std::this_thread::sleep_for(std::chrono::microseconds(200));
        helper_->fill(backdrop_, {0, 0, kWidth, kHeight}, kWhite);
        helper_->sync();
        const double painted = hostNow();
        const std::optional<double> clicked = player.onset();
        ASSERT_TRUE(clicked);
        sleepFor(0.5);
        const ScreenCaptureEngine::Report report = engine.stop();
        EXPECT_TRUE(report.hasSystemAudio);
        if (std::abs(*clicked - painted) > 1 / 60.0 && attempt < kAttempts) continue;

        const double heard = testing::firstSoundSeconds(movie(), 0);
        ASSERT_GT(heard, 0);
        auto reader = media::VideoFrameReader::open(movie());
        ASSERT_TRUE(reader) << reader.error().message;
        std::optional<double> seen;
        while (!seen) {
            auto frame = reader->next();
            ASSERT_TRUE(frame) << frame.error().message;
            ASSERT_TRUE(*frame) << "the flash is not in the movie";
            if ((*frame)->image.pixel(kWidth / 2, kHeight / 2)[0] > 0xf0) seen = (*frame)->ptsSeconds;
        }
        // Heard and seen together (give or take what the test could not time exactly, which is
        // measured): together in the file.
        EXPECT_NEAR(heard - *seen, *clicked - painted, 2.0 / 60) << "heard " << heard << " seen " << *seen;
        return;
    }
}

// What a killed recorder leaves is what is on disk at that moment: every fragment cut so far. On a still screen,
// one that changes now and then, and a busy one, with sound playing and without, the picture and the sound on
// disk never fall more than a fragment behind the recording (1 s fragments here, 10 s in a recording), and the
// picture reaches as far as the sound: the last picture is carried to the cut, every picture before it is in.
TEST_F(SystemAudioTest, ThePictureAndTheSoundOnDiskStayWithinAFragmentOfTheRecording) {
    constexpr double kFragment = 1.0;
    constexpr double kRecording = 3.3;
    // What the check may lag: a cut comes at the first frame tick after the interval, the encoders and the
    // file take a moment, and so does the reading of the file.
    constexpr double kSlack = 0.35;
    // At a cut the encoder still holds the last AAC frames (21 ms each).
    constexpr double kSoundShortOfTheCut = 0.1;
    startAudioServer();
    testing::TonePlayer player(testing::kSystemToneHz);
    ASSERT_TRUE(player.playing());
    for (const ScreenCase& screen : {ScreenCase{"still, with sound", 0, true},
                                     {"changing now and then, with sound", 2.2, true},
                                     {"busy, with sound", 30, true},
                                     {"changing now and then", 2.2, false},
                                     {"busy", 30, false}}) {
        SCOPED_TRACE(screen.name);
        ScreenCaptureEngine engine(ScreenCaptureEngine::Setup{server_->display(), kFragment});
        std::optional<testing::Painter> painter;
        const std::optional<double> first = startCase(engine, screen, kRecording + 2, player, painter);
        ASSERT_TRUE(first);
        // How far each fell behind the recording at worst; how far the sound reached beyond the picture's
        // last frame (which lasts a frame).
        double pictureLag = 0, soundLag = 0, soundBeyondPicture = 0;
        while (hostNow() - *first < kRecording) {
            sleepFor(0.2);
            const double elapsed = hostNow() - *first;
            const media::testing::MovieReach onDisk = media::testing::probeMovieReach(movie());
            const double picture = onDisk.lastPicture.value_or(0);
            pictureLag = std::max(pictureLag, elapsed - picture);
            if (!screen.sound) continue;
            const double sound = onDisk.soundEnd.value_or(0);
            soundLag = std::max(soundLag, elapsed - sound);
            soundBeyondPicture = std::max(soundBeyondPicture, sound - (picture + 1.0 / 60));
        }
        painter.reset();
        const ScreenCaptureEngine::Report report = engine.stop();
        EXPECT_FALSE(report.interrupted);
        EXPECT_LE(pictureLag, kFragment + kSlack) << "the picture on disk fell more than a fragment behind";
        if (screen.sound) {
            EXPECT_TRUE(report.hasSystemAudio);
            EXPECT_LE(soundLag, kFragment + kSlack + kSoundShortOfTheCut) << "the sound on disk fell behind";
            EXPECT_LE(soundBeyondPicture, 0.005) << "the picture on disk ended before the sound";
        }
        std::printf(
            "%s: on disk at worst %.3f s of picture and %.3f s of sound behind the recording, the sound "
            "%.3f s beyond the picture\n",
            screen.name, pictureLag, soundLag, soundBeyondPicture);
    }
}

// At each fragment cut the picture carried to it, a picture held back for a busy moment and the next tick's picture
// meet: on a still screen, one that changes now and then and a busy one, with sound and without, no two pictures
// of screen.mov lie closer than kMinPictureGapSeconds, their times rise, and the muxer moves none of them (short
// fragments here, so that a recording of a few seconds has many cuts).
TEST_F(SystemAudioTest, AtEveryFragmentCutThePicturesRunOnWithoutNearRepeats) {
    constexpr double kFragment = 0.25;
    constexpr double kRecording = 2.5;
    startAudioServer();
    testing::TonePlayer player(testing::kSystemToneHz);
    ASSERT_TRUE(player.playing());
    for (const ScreenCase& screen : {ScreenCase{"still, with sound", 0, true},
                                     {"changing now and then, with sound", 7, true},
                                     {"busy, with sound", 60, true},
                                     {"busy", 60, false}}) {
        SCOPED_TRACE(screen.name);
        ::testing::internal::CaptureStderr();
        ScreenCaptureEngine engine(ScreenCaptureEngine::Setup{server_->display(), kFragment});
        std::optional<testing::Painter> painter;
        const std::optional<double> first = startCase(engine, screen, kRecording + 2, player, painter);
        sleepFor(kRecording);
        painter.reset();
        const ScreenCaptureEngine::Report report = engine.stop();
        const std::string log = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(first);
        EXPECT_FALSE(report.interrupted);
        EXPECT_EQ(report.hasSystemAudio, screen.sound);
        EXPECT_EQ(media::testing::muxerTimingWarnings(log), std::vector<std::string>{});
        const media::testing::PictureSpacing spacing = media::testing::probePictureSpacing(movie());
        EXPECT_GE(spacing.pictures, size_t(kRecording / kFragment)) << "a picture carried to each cut at least";
        EXPECT_EQ(spacing.notIncreasing, 0u);
        EXPECT_GE(spacing.smallestStep, media::kMinPictureGapSeconds - 2e-5);
        std::printf("%s: %zu pictures, %ld complete and %ld dropped frames, the closest two %.2f ms apart\n",
                    screen.name, spacing.pictures, long(report.completeFrames), long(report.droppedFrames),
                    spacing.smallestStep * 1000);
    }
}

TEST_F(SystemAudioTest, WithoutASoundServerTheRecordingHasNoAudioTrack) {
    testing::ScopedEnv nowhere("PULSE_SERVER", "unix:/nonexistent/tavix-no-server");
    ScreenCaptureEngine engine(ScreenCaptureEngine::Setup{server_->display()});
    ASSERT_TRUE(start(engine));
    helper_->fill(backdrop_, {10, 10, 50, 50}, kWhite);
    helper_->sync();
    sleepFor(0.5);
    const ScreenCaptureEngine::Report report = engine.stop();
    EXPECT_FALSE(report.interrupted);
    EXPECT_FALSE(report.hasSystemAudio);
    EXPECT_EQ(report.completeFrames, 2);
    const std::vector<testing::ProbedStream> streams = testing::probeStreams(movie());
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].type, "video");
}

}  // namespace
}  // namespace tavix
