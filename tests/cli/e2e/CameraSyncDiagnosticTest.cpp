// "--diag-camera-sync" run as a user runs it, on small demo packages whose camera started 0.8 s after the
// screen. The players run without a sound server, so nothing reaches a speaker other tests listen to.
#include "cli/support/RecordingDiagnosticTest.h"
#include "cli/support/RunTavix.h"
#include "support/MediaFixtures.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;
using tavix::testing::ScratchFolder;
using testing::hasLine;
using testing::linesOf;
using testing::runTavix;

const std::string kRule = "────────────────────────────────────────────────────────────────────────";  // 72

// The demo packages of this program, made once: "20260101-120000.recording" (2 s, camera 0.8 s late and
// 0.8 s shorter, as a recording makes it) and "20260101-110000.recording" (the same with a camera.mov as
// long as the recording).
const fs::path& library() {
    static const ScratchFolder folder;
    static const fs::path root = [] {
        const fs::path late = folder.path() / "20260101-120000.recording";
        media::testing::runCommand(std::string(TAVIX_SOURCE_DIR) + "/scripts/make-demo-package '" + late.string() +
                                   "' --seconds 2 --size 320x180 --camera-delay 0.8");
        const fs::path full = folder.path() / "20260101-110000.recording";
        fs::copy(late, full, fs::copy_options::recursive);
        fs::remove(full / "camera.mov");
        media::testing::makeNumberedMovie(full / "camera.mov", 64, 36, 30, 60);  // 2 s
        return folder.path();
    }();
    return root;
}

class CameraSyncDiagnosticTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { library(); }

    // The settings of a user whose library is `root`; and no sound server.
    std::map<std::string, std::string> environmentFor(const fs::path& root) {
        fs::create_directories(config_.path() / "Tavix");
        std::ofstream(config_.path() / "Tavix" / "Tavix.conf")
            << "[General]\nrecordingLibraryPath=" << root.string() << "\n";
        return {{"XDG_CONFIG_HOME", config_.path().string()},
                {"PULSE_SERVER", "unix:/nonexistent/tavix-no-sound-server"}};
    }

    ScratchFolder config_;
};

TEST_F(CameraSyncDiagnosticTest, TheNewestPackageWithACameraIsPlayedAndItsEndMapsOntoTheCameraFilesEnd) {
    // The newest package of the library has no camera: the one before it is taken.
    const fs::path root = library() / "library";
    fs::create_directories(root);
    fs::remove_all(root / "20260101-120000.recording");
    fs::copy(library() / "20260101-120000.recording", root / "20260101-120000.recording", fs::copy_options::recursive);
    fs::remove_all(root / "20260102-090000.recording");
    fs::copy(root / "20260101-120000.recording", root / "20260102-090000.recording", fs::copy_options::recursive);
    fs::remove(root / "20260102-090000.recording" / "camera.mov");

    const auto run = runTavix({"--diag-camera-sync"}, environmentFor(root));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> lines = linesOf(run.output);
    ASSERT_GT(lines.size(), 20u) << run.output;
    EXPECT_EQ(std::vector(lines.begin(), lines.begin() + 13),
              (std::vector<std::string>{
                  kRule,
                  " 画中画同步诊断 · 20260101-120000.recording",
                  kRule,
                  "  素材时长 2.00s   cameraOffset 0.800s",
                  "",
                  "  预览素材的轨道摆放：",
                  "    视频    id=1  轨范围 0.000 → 2.000   [目标 0.000+2.000 ← 源 0.000]",
                  "    音频    id=2  轨范围 0.000 → 2.000   [目标 0.000+2.000 ← 源 0.000]",
                  "    音频    id=3  轨范围 0.000 → 2.000   [目标 0.000+0.200 ← 源 nan] [目标 0.200+1.800 ← 源 0.000]",
                  "    ✓ 轨道摆放正常（时长没被顶长、没有空洞）",
                  "",
                  "  micOffset 0.200s   mic.m4a 有",
                  "  时长  素材 2.000s   camera.mov 1.200s   差 0.800s（应≈offset 0.800s）",
              }))
        << run.output;
    EXPECT_EQ(lines[13], "  末尾映射  cameraTime(2.00) = 1.20   camera.mov 末尾 1.20   偏差 0.000s  ✓");
    EXPECT_EQ(lines[14], "");
    // The 2 s recording has ended long before the six seconds are over: the player stands at its end.
    EXPECT_EQ(lines[15], "  主播放器  rate=0.00  volume=1.00  muted=false  轨道数=2  状态=就绪");
    EXPECT_EQ(lines[16], "  ✓ 2 条音频轨（系统音 + 麦克风）");
    EXPECT_EQ(lines[17], "  ✗ 主播放器没在正常出声");

    // Every 30th sample is printed, then the summary.
    const std::regex summary(R"(  采样 (\d+) 次（约 6 秒播放）)");
    const auto counted = std::find_if(lines.begin(), lines.end(),
                                      [&](const std::string& line) { return std::regex_match(line, summary); });
    ASSERT_NE(counted, lines.end()) << run.output;
    std::smatch match;
    std::regex_match(*counted, match, summary);
    const int samples = std::stoi(match[1]);
    EXPECT_GT(samples, 60) << "about 60 a second for six seconds, on a busy machine fewer";
    const std::regex sampleLine(
        R"(  t=(\d+\.\d\d)  主 (\d+\.\d{3})  画中画 \d+\.\d{3}  想要 \d+\.\d{3}  漂移 [+-]\d\.\d{3}  按现实现(✓|✗)  按摄像头钟(✓|✗))");
    int sampleLines = 0;
    for (auto line = lines.begin() + 18; line != counted - 1; ++line) {
        EXPECT_TRUE(std::regex_match(*line, sampleLine)) << *line;
        ++sampleLines;
    }
    EXPECT_EQ(sampleLines, samples / 30);
    EXPECT_EQ(*(counted - 1), "");
    ASSERT_EQ(lines.end() - counted, 6) << run.output;
    EXPECT_TRUE(std::regex_match(counted[1], std::regex(R"(  按当前实现（主时钟＋偏移）取到新帧：\d+ 次  \d+\.\d%)")))
        << counted[1];
    EXPECT_TRUE(std::regex_match(counted[2], std::regex(R"(  改用摄像头播放器自己的时钟：      \d+ 次  \d+\.\d%)")))
        << counted[2];
    // The camera runs on the screen's clock: it follows it within a frame or two (a sample on a busy machine can
    // read the two players a moment apart), never by the camera's 0.8 s offset.
    std::smatch drift;
    ASSERT_TRUE(
        std::regex_match(counted[3], drift, std::regex(R"(  画中画最大漂移 (\d\.\d{3})s   麦克风最大漂移 0\.000s)")))
        << counted[3];
    EXPECT_LT(std::stod(drift[1]), 0.1) << counted[3];
    EXPECT_EQ(counted[4], kRule);
    EXPECT_EQ(counted[5], "") << "an empty line ends the report";
}

TEST_F(CameraSyncDiagnosticTest, ACameraFileAsLongAsTheRecordingIsReportedAsAWrongMapping) {
    const fs::path package = library() / "20260101-110000.recording";
    const auto run = runTavix({"--diag-camera-sync", "--package", package.string()}, environmentFor(library()));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> lines = linesOf(run.output);
    EXPECT_TRUE(hasLine(lines, "  时长  素材 2.000s   camera.mov 2.000s   差 0.000s（应≈offset 0.800s）"))
        << run.output;
    EXPECT_TRUE(hasLine(
        lines,
        "  末尾映射  cameraTime(2.00) = 1.20   camera.mov 末尾 2.00   偏差 0.800s  ✗ 符号或偏差算错了，口型会对不上"))
        << run.output;
    EXPECT_TRUE(
        hasLine(lines, "     （写成 t + offset 的话是 2.80，超出末尾 0.80s，最后那段定格，且全程口型早 1.60s）"))
        << run.output;
}

TEST_F(CameraSyncDiagnosticTest, WithoutAPackageWithACameraOrOneThatOpensItEndsWithOne) {
    const fs::path empty = config_.path() / "empty-library";
    fs::create_directories(empty);
    const auto none = runTavix({"--diag-camera-sync"}, environmentFor(empty));
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.output, "找不到带 camera.mov 的录制包\n");

    const fs::path missing = config_.path() / "missing.recording";
    const auto broken = runTavix({"--diag-camera-sync", "--package", missing.string()}, environmentFor(empty));
    EXPECT_EQ(broken.exitCode, 1);
    const std::vector<std::string> lines = linesOf(broken.output);
    ASSERT_EQ(lines.size(), 4u) << broken.output;
    EXPECT_EQ(lines[0], kRule);
    EXPECT_EQ(lines[1], " 画中画同步诊断 · missing.recording");
    EXPECT_EQ(lines[2], kRule);
    EXPECT_TRUE(lines[3].starts_with("✗ 打开失败：打开失败：")) << lines[3];
}

}  // namespace
}  // namespace tavix::cli
