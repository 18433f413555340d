// The microphone's stream ends in the middle of a recording, on a real sound server of the test's own: the
// server dies, or it drops its clients. The recording goes on and ends with a side-stream failure, its
// reason in meta.json and the warning shown, as for a writer that fails. (A source that goes away is no such
// loss here: the server moves its streams to another source.)
#include "capture/support/SessionFixture.h"

#include "platform/media/PlayableLength.h"
#include "support/PrivateAudioServer.h"

#include <gtest/gtest.h>

#include <functional>

namespace tavix {
namespace {

using testing::PrivateAudioServer;

constexpr const char* kLost = "麦克风：录音在录制途中断开了（声音服务器停止，或麦克风被移除），之后的声音没有录下";

class MicrophoneLossTest : public testing::SessionFixture {};

TEST_F(MicrophoneLossTest, AMicrophoneLostWhileRecordingIsASideStreamFailure) {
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
        startRecording({.microphone = true});
        ASSERT_FALSE(session_->micWarning()) << c.what << ": " << *session_->micWarning();
        spin(1.0);
        c.lose(**server);
        spin(1.0);
        const std::filesystem::path package = stopRecording();
        ASSERT_FALSE(package.empty()) << c.what;

        const nlohmann::json meta = testing::metaJsonOf(package);
        EXPECT_EQ(meta.value("interrupted", false), true) << c.what;
        EXPECT_EQ(meta.value("interruptReason", ""), kLost) << c.what;
        EXPECT_EQ(meta.value("hasMicrophone", false), true) << c.what;
        EXPECT_EQ(session_->cameraWarning(), std::string(kLost) + "。画面已保存，但这部分素材不完整。") << c.what;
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
