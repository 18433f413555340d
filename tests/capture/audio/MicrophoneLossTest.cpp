// The sound streams end in the middle of a recording, on a real sound server of the test's own: the server
// dies, or it drops its clients. The microphone's and the system audio's ends are told while the recording
// goes on (for the recording panel), and it ends with side-stream failures naming both, their reasons in
// meta.json and the warning shown, as for a writer that fails; screen.mov keeps its system-audio track with the
// sound up to the loss. (A source that goes away is no such loss here: the server moves its streams to another
// source.)
#include "capture/support/SessionFixture.h"

#include "platform/media/PlayableLength.h"
#include "support/PrivateAudioServer.h"
#include "support/SoundFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace tavix {
namespace {

using testing::PrivateAudioServer;

constexpr const char* kSystemAudioLost =
    "系统声音在录制途中断开了（声音服务器停止，或输出设备被移除），之后的系统声音没有录下";
constexpr const char* kMicrophoneLost = "录音在录制途中断开了（声音服务器停止，或麦克风被移除），之后的声音没有录下";

class MicrophoneLossTest : public testing::SessionFixture {};

TEST_F(MicrophoneLossTest, SoundLostWhileRecordingIsToldAtOnceAndNamedAsSideStreamFailures) {
    const std::string lost = std::string("系统声音：") + kSystemAudioLost + "；麦克风：" + kMicrophoneLost;
    struct Case {
        const char* what;
        std::function<void(PrivateAudioServer&)> lose;
    };
    const Case cases[] = {
        {"the sound server dies", [](PrivateAudioServer& server) { server.crash(); }},
        {"the sound server drops its clients",
         [](PrivateAudioServer& server) { server.pactl("unload-module module-native-protocol-unix"); }},
    };
    for (const Case& c : cases) {
        auto server = PrivateAudioServer::start();
        ASSERT_TRUE(server) << server.error();
        startRecording({.microphone = true, .systemAudio = true});
        ASSERT_FALSE(session_->micWarning()) << c.what << ": " << *session_->micWarning();
        spin(1.0);
        EXPECT_TRUE(session_->endedSideStreams().empty()) << c.what;
        c.lose(**server);
        ASSERT_TRUE(waitFor([&] { return session_->endedSideStreams().size() == 2; }, 10)) << c.what;
        EXPECT_EQ(session_->state().kind(), RecordingSession::State::Case::recording) << c.what;
        spin(1.0);
        const std::filesystem::path package = stopRecording();
        ASSERT_FALSE(package.empty()) << c.what;

        const nlohmann::json meta = testing::metaJsonOf(package);
        EXPECT_EQ(meta.value("interrupted", false), true) << c.what;
        EXPECT_EQ(meta.value("interruptReason", ""), lost) << c.what;
        EXPECT_EQ(meta.value("hasMicrophone", false), true) << c.what;
        EXPECT_EQ(meta.value("hasSystemAudio", false), true) << c.what;
        EXPECT_EQ(session_->cameraWarning(), lost + "。画面已保存，但这部分素材不完整。") << c.what;
        const std::vector<testing::ProbedStream> streams = testing::probeStreams(package / "screen.mov");
        ASSERT_EQ(streams.size(), 2u) << c.what << ": the system-audio track stays";
        // The sound up to the loss is kept; the picture runs on to the stop.
        const std::optional<double> sound = media::playableSeconds(package / "mic.m4a");
        ASSERT_TRUE(sound) << c.what;
        EXPECT_GT(*sound, 0.7) << c.what;
        EXPECT_LT(*sound, 1.6) << c.what;
        EXPECT_GT(meta.value("duration", 0.0), 1.9) << c.what;
    }
}

}  // namespace
}  // namespace tavix
