// The screen capture engine on private X servers (nothing else draws there), writing real files.
#include "capture/ScreenCaptureEngine.h"

#include "base/concurrency/HostClock.h"
#include "capture/support/CaptureEngineFixture.h"
#include "platform/media/PlayableLength.h"
#include "platform/media/VideoFrameReader.h"
#include "support/FileSizeLimit.h"
#include "support/MediaFixtures.h"
#include "support/XTestInput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace tavix {
namespace {

using NewWindow = testing::X11HelperClient::NewWindow;
using namespace std::chrono_literals;
using testing::kBlue;
using testing::kGreen;
using testing::kGrey;
using testing::kRed;
using testing::near;
using testing::Painter;
using testing::ScreenCaptureEngineTest;

// A screen large enough for a region of 641.4 x 361 points.
class WideScreenCaptureEngineTest : public ScreenCaptureEngineTest {
protected:
    WideScreenCaptureEngineTest() : ScreenCaptureEngineTest(800, 450) {}
};

TEST_F(WideScreenCaptureEngineTest, ARegionIsRecordedAsHevcWithItsPictureInPlaceAndNoPointer) {
    // Blocks at root pixels; the region below starts at (50, 49).
    helper_->fill(backdrop_, {100, 100, 80, 80}, kRed);
    helper_->fill(backdrop_, {600, 300, 80, 80}, kGreen);
    helper_->fill(backdrop_, {400, 150, 60, 60}, kBlue);
    helper_->sync();
    testing::XTestInput input(server_->display());
    input.moveTo(300, 380);
    input.sync();

    ScreenCaptureEngine engine(setup());
    EXPECT_EQ(engine.scaleFactor(), 2.0) << "before the first start";
    ScreenCaptureEngine::Report report;
    const auto first =
        startAndWaitForTheFirstFrame(engine, CaptureScope::region(helper_->firstOutput(), {50, 40, 641.4, 361}));
    ASSERT_TRUE(first);
    {
        Painter ticker(server_->display(), backdrop_, {60, 380, 20, 20});
        std::this_thread::sleep_for(2s);
    }
    std::this_thread::sleep_for(200ms);  // still: the encoder catches up, the tail goes to the last idle frame
    report = engine.stop();
    EXPECT_EQ(report.firstFramePTS, first);
    EXPECT_EQ(engine.pixelWidth(), 640);
    EXPECT_EQ(engine.pixelHeight(), 360);
    EXPECT_EQ(engine.scaleFactor(), 1.0);
    EXPECT_FALSE(report.interrupted);
    EXPECT_GT(report.completeFrames, 10);
    EXPECT_EQ(report.firstContentRect, (Rect{0, 0, 641.4, 361}));
    EXPECT_EQ(report.contentRectChanges, 0);

    auto stream = media::testing::probeVideoStream(movie());
    EXPECT_EQ(stream["codec_name"], "hevc");
    EXPECT_EQ(stream["codec_tag_string"], "hvc1");
    EXPECT_EQ(stream["width"], "640");
    EXPECT_EQ(stream["height"], "360");
    EXPECT_NEAR(std::stod(stream["start_time"]), 0, 1e-9);
    EXPECT_LT(std::stod(stream["bit_rate"]), 1.5 * 691'200) << "0.05 bit per pixel at 60 fps is the target";

    // Every complete frame, then the tail at the last frame the stream delivered.
    const auto packets = media::testing::probeVideoPackets(movie());
    ASSERT_EQ(int64_t(packets.size()), report.completeFrames + 1);
    const double tail =
        *report.lastAnyPTS > *report.lastCompletePTS ? *report.lastAnyPTS : *report.lastCompletePTS + 1 / 60.0;
    EXPECT_NEAR(packets.back().ptsSeconds, tail - *report.firstFramePTS, 1e-3);
    // No frame 2 s or more after a key frame without a key frame in between (frames come only on changes,
    // so the gap between two key frames may be longer when no frame came for a while).
    double lastKey = 0;
    for (const auto& packet : packets) {
        if (packet.key)
            lastKey = packet.ptsSeconds;
        else
            EXPECT_LT(packet.ptsSeconds - lastKey, 2.0 + 1e-3) << packet.ptsSeconds;
    }

    auto reader = media::VideoFrameReader::open(movie());
    ASSERT_TRUE(reader) << reader.error().message;
    auto frame = reader->next();
    ASSERT_TRUE(frame && *frame);
    const media::RgbaImage& picture = (*frame)->image;
    EXPECT_TRUE(near(picture.pixel(90, 91), kRed));
    EXPECT_TRUE(near(picture.pixel(590, 291), kGreen));
    EXPECT_TRUE(near(picture.pixel(380, 131), kBlue));
    for (int y = 331 - 10; y <= 331 + 20; ++y)
        for (int x = 250 - 10; x <= 250 + 20; ++x)
            ASSERT_TRUE(near(picture.pixel(x, y), kGrey)) << "the pointer's place " << x << "," << y;
}

TEST_F(ScreenCaptureEngineTest, AStillScreenGivesIdleFramesAndEachRecordingStartsFromZero) {
    ScreenCaptureEngine engine(setup());

    // One change, then a still screen: idle frames, and the last picture again at the last idle frame.
    ASSERT_TRUE(startAndWaitForTheFirstFrame(engine, wholeDisplay()));
    std::this_thread::sleep_for(300ms);
    helper_->fill(backdrop_, {10, 10, 50, 50}, kRed);
    helper_->sync();
    std::this_thread::sleep_for(700ms);
    const ScreenCaptureEngine::Report first = engine.stop();
    EXPECT_EQ(first.completeFrames, 2);
    EXPECT_GT(first.idleFrames, 10);
    EXPECT_EQ(first.droppedFrames, 0);
    ASSERT_TRUE(first.lastAnyPTS && first.lastCompletePTS && first.firstFramePTS);
    EXPECT_GT(*first.lastAnyPTS, *first.lastCompletePTS);
    auto packets = media::testing::probeVideoPackets(movie());
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_NEAR(packets.back().ptsSeconds, *first.lastAnyPTS - *first.firstFramePTS, 1e-3);

    // A second recording with the same engine: nothing carried over. One unchanging picture gets the
    // tail too, so the movie lasts as long as the recording.
    ASSERT_TRUE(startAndWaitForTheFirstFrame(engine, wholeDisplay()));
    std::this_thread::sleep_for(500ms);
    const ScreenCaptureEngine::Report second = engine.stop();
    EXPECT_EQ(second.completeFrames, 1);
    EXPECT_GT(second.idleFrames, 5);
    EXPECT_GT(*second.firstFramePTS, *first.lastAnyPTS);
    EXPECT_EQ(second.lastCompletePTS, second.firstFramePTS);
    EXPECT_FALSE(second.interrupted);
    packets = media::testing::probeVideoPackets(movie());
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_NEAR(packets.back().ptsSeconds, *second.lastAnyPTS - *second.firstFramePTS, 1e-3);
    EXPECT_GT(packets.back().ptsSeconds, 0.4);
    EXPECT_TRUE(callbacks_.interruptReasons().empty());
}

// Nothing changes on the screen, so no new picture ends a movie fragment: the last one is written again when a
// fragment is due, and whatever moment the recorder were killed at, screen.mov would play up to a fragment
// interval before it. (Fragments of 1 s here; 10 s in a recording.)
TEST_F(ScreenCaptureEngineTest, OnAStillScreenTheMovieOnDiskStaysWithinAFragmentOfTheRecording) {
    constexpr double kFragment = 1.0;
    // What the check may lag: the encoder pushing the picture out, the reading of the file.
    constexpr double kSlack = 0.3;
    ScreenCaptureEngine engine(setup(kFragment));
    const std::optional<double> first = startAndWaitForTheFirstFrame(engine, wholeDisplay());
    ASSERT_TRUE(first);
    double worst = kFragment;  // the least the file played beyond "elapsed - fragment interval"
    while (hostNow() - *first < 3.5) {
        std::this_thread::sleep_for(100ms);
        const double elapsed = hostNow() - *first;
        const double playable = media::playableSeconds(movie()).value_or(0);
        worst = std::min(worst, playable - (elapsed - kFragment));
    }
    EXPECT_GE(worst, -kSlack) << "screen.mov fell more than a fragment behind the recording";
    const ScreenCaptureEngine::Report report = engine.stop();
    EXPECT_EQ(report.completeFrames, 1) << "the pictures written again are no changes of the screen";
    EXPECT_FALSE(report.interrupted);
    const std::optional<double> length = media::playableSeconds(movie());
    ASSERT_TRUE(length);
    EXPECT_NEAR(*length, *report.lastAnyPTS + 1.0 / 60 - *first, 0.02);
}

TEST_F(ScreenCaptureEngineTest, AMonitorThatGoesAwayStopsTheCaptureAndKeepsWhatCameBefore) {
    ScreenCaptureEngine engine(setup());
    ASSERT_TRUE(startAndWaitForTheFirstFrame(engine, wholeDisplay()));
    {
        Painter painter(server_->display(), backdrop_, {0, 0, 100, 100});
        std::this_thread::sleep_for(300ms);
        helper_->switchMonitorsOff();
        std::this_thread::sleep_for(300ms);
    }
    const ScreenCaptureEngine::Report report = engine.stop();
    const std::string reason = "屏幕捕获意外停止：录制的显示器已断开连接";
    EXPECT_EQ(callbacks_.interruptReasons(), std::vector<std::string>{reason});
    EXPECT_TRUE(report.interrupted);
    EXPECT_EQ(report.interruptReason, reason);
    EXPECT_GE(report.completeFrames, 2);
    EXPECT_EQ(int64_t(media::testing::probeVideoPackets(movie()).size()), report.completeFrames + 1);
}

TEST_F(ScreenCaptureEngineTest, AFullDiskInterruptsTheRecordingOnceAndKeepsTheFramesBefore) {
    // Fragments of 1 s: each cut at the first key frame (at most 2 s apart) a second or more after the last.
    ScreenCaptureEngine engine(setup(1.0));
    ASSERT_TRUE(startAndWaitForTheFirstFrame(engine, wholeDisplay()));
    Painter painter(server_->display(), backdrop_, {0, 0, 320, 180});
    // Once the first fragment is on disk (written in one go, some time before the next), the file may
    // not grow further.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::filesystem::file_size(movie()) < 4096) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the first fragment never reached the file";
        std::this_thread::sleep_for(20ms);
    }
    std::this_thread::sleep_for(300ms);
    const uintmax_t durableBytes = std::filesystem::file_size(movie());
    {
        testing::FileSizeLimit limit(durableBytes + 512);
        while (callbacks_.interruptReasons().empty()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the full disk was never noticed";
            std::this_thread::sleep_for(20ms);
        }
        std::this_thread::sleep_for(300ms);  // more frames meet the failed writer
        const ScreenCaptureEngine::Report report = engine.stop();
        const std::string reason = "录制中断：screen.mov 超过了系统允许的文件大小，无法继续写入";
        EXPECT_EQ(callbacks_.interruptReasons(), std::vector<std::string>{reason});
        EXPECT_TRUE(report.interrupted);
        EXPECT_EQ(report.interruptReason, reason);
    }
    // Everything on disk before the failure is still there, and all of it plays.
    EXPECT_GE(std::filesystem::file_size(movie()), durableBytes);
    const auto packets = media::testing::probeVideoPackets(movie());
    ASSERT_GE(packets.size(), 10u) << "the first fragment's frames";
    auto reader = media::VideoFrameReader::open(movie());
    ASSERT_TRUE(reader) << reader.error().message;
    for (size_t i = 0; i < packets.size(); ++i) {
        auto frame = reader->next();
        ASSERT_TRUE(frame && *frame) << i;
    }
}

TEST_F(ScreenCaptureEngineTest, StartFailsWithTheUsersReason) {
    ScreenCaptureEngine engine(setup());
    std::ofstream(folder_ / "plain-file") << "x";
    ScreenCaptureEngine::Config underAFile = config(wholeDisplay());
    underAFile.outputURL = folder_ / "plain-file" / "screen.mov";
    const auto writerRefused = engine.start(underAFile);
    ASSERT_FALSE(writerRefused);
    EXPECT_EQ(writerRefused.error().kind(), ScreenCaptureEngine::CaptureError::Kind::writerSetupFailed);
    EXPECT_EQ(writerRefused.error().description().rfind("无法创建视频写入器：", 0), 0u)
        << writerRefused.error().description();
    EXPECT_EQ(engine.stop(), ScreenCaptureEngine::Report{});

    helper_->switchMonitorsOff();
    const auto noMonitor = engine.start(config(wholeDisplay()));
    ASSERT_FALSE(noMonitor);
    EXPECT_EQ(noMonitor.error().description(), "没有可用的显示器");

    ScreenCaptureEngine nowhere(ScreenCaptureEngine::Setup{":9999"});
    const auto noServer = nowhere.start(config(wholeDisplay()));
    ASSERT_FALSE(noServer);
    EXPECT_EQ(noServer.error(), ScreenCaptureEngine::CaptureError::noDisplayAvailable());
}

}  // namespace
}  // namespace tavix
