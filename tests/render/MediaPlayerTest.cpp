// The player's pictures, time, followers, end and failures, on numbered movies (no sound: the steady
// clock; the sound and its clock are tests/render/audio).
#include "render/MipLevels.h"
#include "render/player/MediaPlayer.h"
#include "support/CoreApplication.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using media::testing::frameNumberOf;
using media::testing::ScratchFolder;

constexpr double kSettleSeconds = 20;  // generous: a busy machine decodes slowly, never wrongly

void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// The frame ExportRenderer draws for time t: the latest whose time from the first frame is at most
// t + 1 us; before the first one the player shows the first (the export draws nothing there).
int exportFrameAt(const std::vector<media::testing::ProbedPacket>& packets, double t) {
    int frame = 0;
    for (size_t i = 0; i < packets.size(); ++i)
        if (packets[i].ptsSeconds - packets[0].ptsSeconds <= t + 1e-6) frame = static_cast<int>(i);
    return frame;
}

int numberOf(const RgbaFrame& frame) {
    return frameNumberOf(frame.pixels + (frame.height / 2) * frame.strideBytes + (frame.width / 2) * 4);
}

// Every picture comes with its full chain of mip levels, made on the decoding thread.
bool hasItsLevels(const RgbaFrame& frame) {
    return frame.levels && frame.levels->isFullChainOf(frame.width, frame.height);
}

// What a compositor pulling from the output shows: the frame handed out last.
struct Screen {
    int shown = -1;
    // The frame shown at the time once the output has settled there.
    int at(PlayerVideoOutput& output, double t) {
        if (!output.waitUntilSettled(kSettleSeconds)) return -1;
        if (std::optional<RgbaFrame> frame = output.newFrame(t)) {
            shown = numberOf(*frame);
            EXPECT_TRUE(hasItsLevels(*frame)) << "frame " << shown;
        }
        return shown;
    }
};

class MediaPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new ScratchFolder;
        media::testing::makeNumberedMovie(movie(), 320, 180, 60, 180);
        media::testing::makeNumberedMovie(lateMovie(), 64, 36, 60, 60, 0.5);
    }
    static void TearDownTestSuite() { delete folder_; }
    static fs::path movie() { return *folder_ / "numbered.mov"; }  // 3 s, 60 fps
    static fs::path lateMovie() { return *folder_ / "late.mov"; }  // 1 s, first frame at 0.5 s
    static ScratchFolder* folder_;
};
ScratchFolder* MediaPlayerTest::folder_ = nullptr;

TEST_F(MediaPlayerTest, NewFrameGivesTheFrameTheExportTakes) {
    for (const fs::path& file : {movie(), lateMovie()}) {
        const auto packets = media::testing::probeVideoPackets(file);
        ASSERT_FALSE(packets.empty());
        auto output = PlayerVideoOutput::open(file);
        Screen screen;
        // On a frame, just before one (within the microsecond), between two, before the first,
        // backwards, forwards within the frames decoded ahead, past the end.
        for (double t : {0.0, 1.0, 1.0 - 5e-7, 0.5 + 0.5 / 60, -0.3, 0.25, 0.3, 2.5, 10.0}) {
            output->seek(t);
            EXPECT_EQ(screen.at(*output, t), exportFrameAt(packets, t)) << file.filename() << " at " << t;
            EXPECT_FALSE(output->newFrame(t)) << "nothing new the second time";
        }
        EXPECT_EQ(output->status(), PlayerVideoOutput::Status::ready);
    }
}

TEST_F(MediaPlayerTest, SeekIsExactAndHasNewFrameLooksWithoutTaking) {
    auto player = MediaPlayer::open(movie());
    player->seek(2.5);
    EXPECT_DOUBLE_EQ(player->currentTime(), 2.5);
    auto output = player->videoOutput();
    ASSERT_TRUE(output->waitUntilSettled(kSettleSeconds));
    EXPECT_EQ(player->status(), MediaPlayer::Status::ready);
    EXPECT_NEAR(player->duration(), 3.0, 1e-6);
    EXPECT_EQ(player->audioTrackCount(), 0);
    EXPECT_TRUE(output->hasNewFrame(2.5));
    EXPECT_TRUE(output->hasNewFrame(2.5)) << "looking takes nothing";
    Screen screen;
    EXPECT_EQ(screen.at(*output, 2.5), 150);
    EXPECT_FALSE(output->hasNewFrame(2.5));
    // A seek past either end stands at the end.
    player->seek(-3);
    EXPECT_EQ(player->currentTime(), 0);
    player->seek(40);
    EXPECT_NEAR(player->currentTime(), 3.0, 1e-6);
    EXPECT_EQ(screen.at(*output, player->currentTime()), 179);
}

TEST_F(MediaPlayerTest, PlayingShowsTheFramesInOrderAndStopsWherePaused) {
    auto player = MediaPlayer::open(movie());
    auto output = player->videoOutput();
    player->seek(1.0);
    ASSERT_TRUE(output->waitUntilSettled(kSettleSeconds));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->rate(), 0.0f);
    player->play();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->rate(), 1.0f);
    int last = -1, distinct = 0;
    for (int i = 0; i < 40; ++i) {  // a display loop of about 60 Hz
        const double t = player->currentTime();
        if (auto frame = output->newFrame(t)) {
            const int n = numberOf(*frame);
            EXPECT_GT(n, last) << "frames come in order";
            EXPECT_LE(n, int(std::floor(t * 60 + 1e-6))) << "never a frame before its time";
            EXPECT_TRUE(hasItsLevels(*frame)) << "frame " << n;
            last = n;
            ++distinct;
        }
        sleepFor(1.0 / 60);
    }
    player->pause();
    EXPECT_FALSE(player->isPlaying());
    const double paused = player->currentTime();
    EXPECT_GT(paused, 1.3);
    sleepFor(0.1);
    EXPECT_EQ(player->currentTime(), paused) << "a paused clock stands still";
    EXPECT_GT(distinct, 10);
    Screen screen{last};
    output->seek(paused);
    EXPECT_EQ(screen.at(*output, paused), int(std::floor(paused * 60 + 1e-6)));
}

TEST_F(MediaPlayerTest, AFollowerRunsAtItsLeadersTimePlusTheOffsetNeverBelowZero) {
    struct Case {
        double playhead;
        double firstFollowerTime;
    };
    // The camera's first frame 0.5 s after the screen's: offset -0.5.
    for (const Case c : {Case{0.2, 0.0}, Case{2.0, 1.5}}) {
        auto leader = MediaPlayer::open(movie(), {.videoOnly = true});
        auto follower = MediaPlayer::open(movie(), {.videoOnly = true});
        leader->seek(c.playhead);
        follower->seek(std::max(0.0, c.playhead - 0.5));
        leader->play();
        follower->playFollowing(*leader, -0.5);
        EXPECT_DOUBLE_EQ(follower->currentTime(), c.firstFollowerTime);
        bool leftZero = false;
        for (int i = 0; i < 60; ++i) {
            const double lead = leader->currentTime();
            const double follow = follower->currentTime();  // read a moment later
            if (lead < 0.5 - 0.01) {
                EXPECT_EQ(follow, 0.0) << "item 0 while the leader is before 0.5";
            }
            EXPECT_GE(follow, std::max(0.0, lead - 0.5) - 1e-9);
            EXPECT_LE(follow, std::max(0.0, lead - 0.5) + 0.05);
            leftZero = leftZero || follow > 0;
            sleepFor(0.01);
        }
        EXPECT_TRUE(leftZero) << "the follower moves once the leader passes 0.5";
        leader->pause();
        follower->pause();
        const double stopped = follower->currentTime();
        sleepFor(0.05);
        EXPECT_EQ(follower->currentTime(), stopped);
    }
}

TEST_F(MediaPlayerTest, TheEndPausesAtTheDurationAndCallsBackOnce) {
    QCoreApplication& app = testing::coreApplication();  // the end is told through the main thread's events
    auto player = MediaPlayer::open(movie());
    int ends = 0;
    player->setEndCallback([&] { ++ends; });
    player->play(2.8);  // seek and play in one
    EXPECT_NEAR(player->currentTime(), 2.8, 1e-9);
    QElapsedTimer waited;
    waited.start();
    while (ends == 0 && waited.elapsed() < 20000) {
        app.processEvents(QEventLoop::AllEvents, 10);
        sleepFor(0.005);
    }
    const qint64 after = waited.elapsed();
    while (waited.elapsed() < after + 300) app.processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(player->currentTime(), 3.0, 1e-9);
}

TEST_F(MediaPlayerTest, AnEmptyOrMissingMovieIsAFailedItemWithItsReason) {
    ScratchFolder folder;
    std::ofstream(folder / "screen.mov").flush();
    for (const fs::path& file : {folder / "screen.mov", folder / "absent.mov"}) {
        auto player = MediaPlayer::open(file);
        EXPECT_FALSE(player->videoOutput()->waitUntilSettled(0) && player->status() == MediaPlayer::Status::ready);
        ASSERT_TRUE(player->videoOutput()->waitUntilSettled(kSettleSeconds));
        EXPECT_EQ(player->status(), MediaPlayer::Status::failed) << file;
        EXPECT_NE(player->errorText().find(file.filename().string()), std::string::npos) << player->errorText();
        EXPECT_FALSE(player->videoOutput()->newFrame(0));
        player->seek(1);  // a failed item takes the calls and does nothing
        player->play();
        player->pause();
    }
}

}  // namespace
}  // namespace tavix
