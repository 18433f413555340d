// The microphone recorder on a private sound server whose default source is a virtual microphone:
// what is played into its feed sink is what the microphone hears.
#include "capture/MicrophoneRecorder.h"

#include "base/concurrency/HostClock.h"
#include "support/FileSizeLimit.h"
#include "support/MediaFixtures.h"
#include "support/PrivateAudioServer.h"
#include "support/ScopedEnv.h"
#include "support/ScratchFolder.h"
#include "support/SoundFixtures.h"
#include "support/TonePlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace tavix {
namespace {

using testing::PrivateAudioServer;
using testing::ScopedEnv;
using testing::ScratchFolder;

constexpr double kVirtualMicrophoneDelay = 0.003;

void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class MicrophoneRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto server = PrivateAudioServer::start();
        ASSERT_TRUE(server) << server.error();
        server_ = std::move(*server);
    }

    std::filesystem::path micFile() const { return folder_ / "mic.m4a"; }

    std::unique_ptr<PrivateAudioServer> server_;
    ScratchFolder folder_;
};

TEST_F(MicrophoneRecorderTest, RecordsMonoAacFromItsFirstSampleWithTheToneWhereItWasPlayed) {
    ScopedEnv intoTheMicrophone("PULSE_SINK", "tavix_mic_in");  // the tone player's streams
    std::ofstream(micFile()) << "an earlier recording";
    MicrophoneRecorder recorder;
    const auto started = recorder.start(micFile());
    ASSERT_TRUE(started) << started.error().description();

    std::optional<double> onset;
    {
        testing::TonePlayer player(testing::kMicToneHz);
        ASSERT_TRUE(player.playing());
        sleepFor(0.3);
        player.play(1.0);
        onset = player.onset();
        sleepFor(1.3);
    }
    recorder.stop();
    ASSERT_TRUE(onset) << "the tone was never heard";
    EXPECT_EQ(recorder.failure(), std::nullopt);
    EXPECT_GT(recorder.sampleCount(), 100) << "10 ms blocks for 1.5 s";
    ASSERT_TRUE(recorder.firstSamplePTS());
    EXPECT_LT(*recorder.firstSamplePTS(), *onset);

    EXPECT_EQ(media::testing::runCommand("ffprobe -v error -show_entries stream=codec_name,channels,sample_rate "
                                         "-of csv=p=0 '" +
                                         micFile().string() + "'"),
              "aac,48000,1\n");
    double start = -1;
    const media::StereoSamples samples = testing::decodeAudio(micFile(), 0, &start);
    EXPECT_NEAR(start, 0, 1e-3);
    // The tone is in the file at the time the playing stream and the first sample put it: within
    // 20 ms, plus the virtual microphone's own delay (a remap of the feed sink's monitor passes the
    // sound on a few milliseconds after the feed sink's clock played it, and no latency report tells).
    const double placed = *onset - *recorder.firstSamplePTS();
    const double heard = testing::firstSoundSeconds(micFile(), 0);
    EXPECT_NEAR(heard, placed + kVirtualMicrophoneDelay, 0.02);
    // (The player itself may run dry once or twice on a busy machine.)
    EXPECT_GT(testing::toneCoverage(samples, testing::kMicToneHz, heard + 0.02, heard + 0.98), 0.9);
    EXPECT_LT(testing::toneAmplitude(samples, testing::kMicToneHz, 0, std::max(0.0, heard - 0.05)),
              testing::kToneAmplitude / 20);
}

TEST_F(MicrophoneRecorderTest, WithoutAMicrophoneOrASoundServerStartFailsAndLeavesTheFileAlone) {
    struct Case {
        const char* what;
        std::function<std::optional<ScopedEnv>()> arrange;
        MicrophoneRecorder::MicError::Kind kind;
        std::string text;  // the whole description, or with a reason after it
        bool withReason;
    };
    const std::vector<Case> cases = {
        {"a monitor as the default source",
         [&] {
             server_->pactl("set-default-source tavix_speakers.monitor");
             return std::nullopt;
         },
         MicrophoneRecorder::MicError::Kind::noDevice, "找不到可用的麦克风", false},
        {"no sound server",
         [] { return std::optional<ScopedEnv>(std::in_place, "PULSE_SERVER", "unix:/nonexistent/tavix-no-server"); },
         MicrophoneRecorder::MicError::Kind::sessionSetupFailed, "麦克风会话创建失败：", true},
    };
    MicrophoneRecorder recorder;
    for (const Case& c : cases) {
        std::ofstream(micFile()) << "an earlier recording";
        const std::optional<ScopedEnv> environment = c.arrange();
        const auto started = recorder.start(micFile());
        ASSERT_FALSE(started) << c.what;
        EXPECT_EQ(started.error().kind(), c.kind) << c.what;
        const std::string description = started.error().description();
        if (c.withReason)
            EXPECT_TRUE(description.starts_with(c.text) && description.size() > c.text.size()) << description;
        else
            EXPECT_EQ(description, c.text);
        EXPECT_EQ(contentsOf(micFile()), "an earlier recording") << c.what;
        recorder.stop();  // nothing to stop: only the closing log line
        EXPECT_EQ(recorder.firstSamplePTS(), std::nullopt) << c.what;
        EXPECT_EQ(recorder.failure(), std::nullopt) << c.what;
    }
}

TEST_F(MicrophoneRecorderTest, AWriterFailureIsRecordedOnceAndTheNextRecordingReportsNone) {
    // The virtual microphone hears something only while something plays into it; noise, since
    // silence or a tone compress so well that the file would take long to reach the limit.
    ScopedEnv intoTheMicrophone("PULSE_SINK", "tavix_mic_in");
    testing::TonePlayer player(testing::kMicToneHz, testing::TonePlayer::Wave::noise);
    ASSERT_TRUE(player.playing());
    player.play(60);
    MicrophoneRecorder recorder(1.0);  // a fragment a second reaches the limit soon
    std::string log;
    {
        testing::FileSizeLimit limit(4096);
        ::testing::internal::CaptureStderr();
        ASSERT_TRUE(recorder.start(micFile()));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!recorder.failure() && std::chrono::steady_clock::now() < deadline) sleepFor(0.05);
        EXPECT_TRUE(recorder.failure()) << "the writer failed while recording";
        sleepFor(0.5);  // many more blocks meet the failed writer
        recorder.stop();
        log = ::testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(recorder.failure(), "mic.m4a 超过了系统允许的文件大小，无法继续写入");
    size_t lines = 0;
    for (size_t at = log.find("mic writer failed: "); at != std::string::npos;
         at = log.find("mic writer failed: ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
    const std::optional<double> failedFirst = recorder.firstSamplePTS();
    ASSERT_TRUE(failedFirst);

    ASSERT_TRUE(recorder.start(micFile()));
    EXPECT_EQ(recorder.failure(), std::nullopt) << "a new recording starts without the old failure";
    EXPECT_EQ(recorder.sampleCount(), 0);
    sleepFor(0.5);
    recorder.stop();
    EXPECT_EQ(recorder.failure(), std::nullopt);
    ASSERT_TRUE(recorder.firstSamplePTS());
    EXPECT_GT(*recorder.firstSamplePTS(), *failedFirst);
    EXPECT_GT(recorder.sampleCount(), 10);
    EXPECT_EQ(media::testing::describeStreams(micFile()), "aac,audio,1\n");
}

}  // namespace
}  // namespace tavix
