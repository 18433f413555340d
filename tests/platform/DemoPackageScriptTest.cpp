/*
 * Runs the make-demo-package script from the source tree into scratch folders and checks what it
 * writes. The screen, microphone and camera media are inspected through the probe helpers, the
 * Demuxer and VideoFrameReader. meta.json is parsed with nlohmann::json, and events.jsonl is read
 * one JSON object per line. Three cases are covered: a full package with the script's default
 * timings, delayed narration and camera together with delay values that must be refused, and an
 * events-only package with no media.
 */
#include "platform/media/Demuxer.h"
#include "platform/media/VideoFrameReader.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace tavix::media {
namespace {

using testing::ScratchFolder;

struct AudioFacts {
    std::string codec;
    int sampleRate;
    int channels;
};

// Returns value-initialised facts (an empty codec and zero rates) when the file or its audio
// stream is missing, so the caller's checks also fail. It records the failure with EXPECT, because
// gtest's ASSERT macros only work in functions returning void.
AudioFacts firstAudio(const std::filesystem::path& path) {
    auto demuxer = Demuxer::open(path);
    EXPECT_TRUE(demuxer) << path;
    if (!demuxer) return {};
    int index = demuxer->findStream(TrackKind::audio);
    EXPECT_GE(index, 0) << path;
    if (index < 0) return {};
    const AVCodecParameters* p = demuxer->stream(index)->codecpar;
    return {avcodec_get_name(p->codec_id), p->sample_rate, p->ch_layout.nb_channels};
}

TEST(DemoPackageScriptTest, MakesAPackageLikeARealRecording) {
    ScratchFolder folder;
    auto package = folder / "20240501-093000.recording";
    testing::runCommand(std::string(TAVIX_SOURCE_DIR) + "/scripts/make-demo-package '" + package.string() +
                        "' --seconds 2 --size 321x180");

    auto screen = testing::probeVideoStream(package / "screen.mov");
    EXPECT_EQ(screen["codec_name"], "hevc");
    EXPECT_EQ(screen["codec_tag_string"], "hvc1");
    // The requested width of 321 is odd and comes back as 320.
    EXPECT_EQ(screen["width"], "320") << "capture sizes are even";
    EXPECT_EQ(screen["height"], "180");
    EXPECT_EQ(screen["r_frame_rate"], "60/1");
    auto packets = testing::probeVideoPackets(package / "screen.mov");
    // 2 seconds at 60 frames per second gives 120 packets.
    EXPECT_EQ(packets.size(), 120u);
    for (const auto& packet : packets) {
        if (!packet.key) continue;
        // Every key frame's timestamp must be a whole multiple of 2 s, such as 0.
        EXPECT_NEAR(std::fmod(packet.ptsSeconds, 2.0), 0, 1e-6) << "key frames every 2 s";
    }
    auto system = firstAudio(package / "screen.mov");
    EXPECT_EQ(system.codec, "aac");
    EXPECT_EQ(system.sampleRate, 48000);
    EXPECT_EQ(system.channels, 2);
    auto mic = firstAudio(package / "mic.m4a");
    EXPECT_EQ(mic.codec, "aac");
    EXPECT_EQ(mic.sampleRate, 48000);
    EXPECT_EQ(mic.channels, 1);
    auto camera = testing::probeVideoStream(package / "camera.mov");
    EXPECT_EQ(camera["codec_name"], "h264");
    EXPECT_EQ(camera["profile"], "High");
    EXPECT_EQ(camera["width"], "1280");
    EXPECT_EQ(camera["height"], "720");
    auto cameraReader = VideoFrameReader::open(package / "camera.mov");
    ASSERT_TRUE(cameraReader);
    // 0.2 s falls between the camera's first frame at +0.1 s and its first lit frame at +0.6 s
    // (see meta.json below), and 1.0 s falls after both.
    auto dark = cameraReader->seek(0.2);
    auto lit = cameraReader->seek(1.0);
    ASSERT_TRUE(dark && *dark && lit && *lit);
    // (640, 360) is the centre of the 1280×720 camera frame. The check reads only the pixel's
    // second channel.
    EXPECT_LT((*dark)->image.pixel(640, 360)[1], 30) << "the camera starts dark";

    std::ifstream metaFile(package / "meta.json");
    auto meta = nlohmann::json::parse(metaFile);
    EXPECT_EQ(meta["captureWidth"], 320);
    EXPECT_EQ(meta["captureHeight"], 180);
    EXPECT_EQ(meta["fps"], 60);
    EXPECT_EQ(meta["duration"], 2);
    EXPECT_EQ(meta["cameraMode"], "放大");
    EXPECT_EQ(meta["scope"], nlohmann::json::parse(R"({"display":{"_0":1}})"));
    for (const char* flag : {"hasSystemAudio", "hasMicrophone", "hasCamera"}) EXPECT_EQ(meta[flag], true) << flag;
    double first = meta["firstFramePTS"];
    // Offsets are measured from the screen's first frame. By default the microphone starts 0.2 s
    // later, the camera 0.1 s later, and the camera lights 0.5 s after its first frame.
    EXPECT_NEAR(meta["micFirstSamplePTS"].get<double>() - first, 0.2, 1e-9);
    EXPECT_NEAR(meta["cameraFirstFramePTS"].get<double>() - first, 0.1, 1e-9);
    EXPECT_NEAR(meta["cameraFirstLitPTS"].get<double>() - first, 0.6, 1e-9);

    std::ifstream events(package / "events.jsonl");
    std::string line;
    std::map<std::string, int> kinds;
    // Starting at 0 requires the first event's time to be non-negative, and each later event's
    // time must not fall below the one before it.
    double last = 0;
    while (std::getline(events, line)) {
        auto event = nlohmann::json::parse(line);
        std::string type = event["type"];
        ++kinds[type];
        EXPECT_GE(event["t"].get<double>(), last) << line;
        EXPECT_LE(event["t"].get<double>(), 2.0) << line;
        last = event["t"];
        if (type == "click") {
            // Being static, the pattern is compiled once. It fixes the exact key order and allows
            // only left clicks with a count of 1 or 2.
            static const std::regex clickLine(
                R"(\{"t":[0-9.]+,"type":"click","x":[0-9.]+,"y":[0-9.]+,"button":"left","clickCount":[12]\})");
            EXPECT_TRUE(std::regex_match(line, clickLine)) << line;
        }
    }
    EXPECT_EQ(kinds["click"], 4);
    EXPECT_EQ(kinds["up"], 4);
    EXPECT_EQ(kinds["zoomIn"], 1);
    EXPECT_EQ(kinds["zoomOut"], 1);
    // Moves are only bounded from below, so their exact number is free to vary.
    EXPECT_GT(kinds["move"], 60);
}

TEST(DemoPackageScriptTest, DelaysStartTheNarrationAndTheCameraLaterAndEndThemWithTheRecording) {
    ScratchFolder folder;
    auto package = folder / "late.recording";
    testing::runCommand(std::string(TAVIX_SOURCE_DIR) + "/scripts/make-demo-package '" + package.string() +
                        "' --seconds 2 --size 64x64 --mic-delay 0.3 --camera-delay 0.8");
    std::ifstream metaFile(package / "meta.json");
    auto meta = nlohmann::json::parse(metaFile);
    double first = meta["firstFramePTS"];
    EXPECT_NEAR(meta["micFirstSamplePTS"].get<double>() - first, 0.3, 1e-9);
    EXPECT_NEAR(meta["cameraFirstFramePTS"].get<double>() - first, 0.8, 1e-9);
    // The gap from first camera frame to first lit frame stays 0.5 s: 0.8 + 0.5 = 1.3.
    EXPECT_NEAR(meta["cameraFirstLitPTS"].get<double>() - first, 1.3, 1e-9);
    auto mic = Demuxer::open(package / "mic.m4a");
    auto camera = Demuxer::open(package / "camera.mov");
    ASSERT_TRUE(mic && camera);
    // The delayed tracks still end with the recording: 2 − 0.3 = 1.7 s of microphone and 2 − 0.8 =
    // 1.2 s of camera.
    EXPECT_NEAR(mic->durationSeconds(), 1.7, 0.03);
    EXPECT_NEAR(camera->durationSeconds(), 1.2, 1e-6);

    // A delay that is not a number, or that leaves nothing to record, is refused before anything is made.
    for (const char* bad : {"--mic-delay 2", "--camera-delay x", "--mic-delay -0.1"}) {
        // Every bad case reuses one path, so a package left behind by any case would also fail the
        // existence check.
        const auto refused = folder / "refused.recording";
        const std::string command = std::string(TAVIX_SOURCE_DIR) + "/scripts/make-demo-package '" + refused.string() +
                                    "' --seconds 2 " + bad + " 2>/dev/null";
        // The script must exit non-zero. Its error output is discarded to keep the test log quiet.
        EXPECT_NE(std::system(command.c_str()), 0) << bad;
        EXPECT_FALSE(std::filesystem::exists(refused)) << bad;
    }
}

TEST(DemoPackageScriptTest, EventsOnlyLeavesTheMediaOutAndSaysSo) {
    ScratchFolder folder;
    auto package = folder / "events.recording";
    testing::runCommand(std::string(TAVIX_SOURCE_DIR) + "/scripts/make-demo-package '" + package.string() +
                        "' --events-only");
    EXPECT_TRUE(std::filesystem::exists(package / "events.jsonl"));
    for (const char* media : {"screen.mov", "mic.m4a", "camera.mov"})
        EXPECT_FALSE(std::filesystem::exists(package / media)) << media;
    std::ifstream metaFile(package / "meta.json");
    auto meta = nlohmann::json::parse(metaFile);
    // With no size or length given, the script's defaults of 1920 px width and 20 s duration
    // appear in meta.json.
    EXPECT_EQ(meta["captureWidth"], 1920);
    EXPECT_EQ(meta["duration"], 20);
    for (const char* flag : {"hasSystemAudio", "hasMicrophone", "hasCamera"}) EXPECT_EQ(meta[flag], false) << flag;
    // Timing keys are left out entirely rather than written as null or zero.
    for (const char* key : {"firstFramePTS", "micFirstSamplePTS", "cameraFirstFramePTS", "cameraFirstLitPTS"})
        EXPECT_FALSE(meta.contains(key)) << key;
}

}  // namespace
}  // namespace tavix::media
