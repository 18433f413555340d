#include "cli/support/RunTavix.h"
#include "support/DemoPackage.h"
#include "support/FileFixtures.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;
using testing::runTavix;

using tavix::testing::demoPackage;
using tavix::testing::leftoverTemporaries;
using tavix::testing::readFile;
using tavix::testing::ScratchFolder;

// The demo package is made once, before the first test of the suite.
class ExportCommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { demoPackage(); }
};

std::string shell(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    for (size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    if (pipe) ::pclose(pipe);
    return output;
}

TEST_F(ExportCommandTest, PrintsHeaderProgressStepsAndSummaryAndWritesTheFile) {
    ScratchFolder temporary(ScratchFolder::Tmpdir::pointTmpdirHere);
    const fs::path output = temporary.path() / "out.mp4";
    const auto run = runTavix({"--export", output.string(), "--package", demoPackage().string(), "--frame"});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::istringstream lines(run.output);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    ASSERT_GE(all.size(), 8u) << run.output;
    EXPECT_EQ(all[0], "源  20260101-120000.recording  320×180  2.00s");
    EXPECT_TRUE(std::regex_match(all[1], std::regex("段  [0-9]+ 个效果段"))) << all[1];
    EXPECT_EQ(all[2], "出  " + output.string());
    EXPECT_EQ(all[3], "");

    // One line per new step of ten, ending with 100; never 0 %.
    std::vector<int> percents;
    size_t i = 4;
    for (std::smatch m; i < all.size() && std::regex_match(all[i], m, std::regex("  ([0-9]+)%")); ++i)
        percents.push_back(std::stoi(m[1]));
    ASSERT_FALSE(percents.empty()) << run.output;
    EXPECT_EQ(percents.back(), 100);
    for (size_t k = 0; k < percents.size(); ++k) {
        EXPECT_GE(percents[k], 10);
        if (k > 0) {
            EXPECT_GT(percents[k] / 10, percents[k - 1] / 10) << run.output;
        }
    }
    EXPECT_GE(percents.size(), 9u) << "120 frames report every 10 frames";

    ASSERT_EQ(all.size(), i + 4) << run.output;
    EXPECT_EQ(all[i], "");
    EXPECT_EQ(all[i + 1], "✓ 导出完成");
    EXPECT_TRUE(
        std::regex_match(all[i + 2], std::regex("  耗时 [0-9]+\\.[0-9]s（源时长 2\\.0s，[0-9]+\\.[0-9]× 实时）")))
        << all[i + 2];
    EXPECT_TRUE(std::regex_match(all[i + 3], std::regex("  体积 [0-9.]+ (KB|MB|bytes)"))) << all[i + 3];

    EXPECT_EQ(shell("ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=codec_name,profile,"
                    "width,height,r_frame_rate,nb_read_frames -of csv=p=0 '" +
                    output.string() + "'"),
              "h264,High,320,180,60/1,120\n");
    EXPECT_TRUE(leftoverTemporaries(temporary.path()).empty());
}

TEST_F(ExportCommandTest, FailuresPrintTheirMessageExitOneAndKeepTheEarlierFile) {
    ScratchFolder temporary(ScratchFolder::Tmpdir::pointTmpdirHere);
    const fs::path output = temporary.path() / "out.mp4";
    std::ofstream(output) << "the earlier export";
    const std::string package = demoPackage().string();

    const auto folder = runTavix({"--export", temporary.path().string(), "--package", package});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_TRUE(folder.output.ends_with("\n\n✗ 导出失败：导出位置是一个文件夹，请选择一个文件名：" +
                                        temporary.path().string() + "\n"))
        << folder.output;

    const auto ownMedia = runTavix({"--export", package + "/screen.mov", "--package", package});
    EXPECT_EQ(ownMedia.exitCode, 1);
    EXPECT_NE(ownMedia.output.find("✗ 导出失败：不能导出到录制包自己的媒体文件 screen.mov"), std::string::npos);

    const auto unreadable =
        runTavix({"--export", output.string(), "--package", (temporary.path() / "no.recording").string()});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_EQ(unreadable.output, "读取录制包失败\n");

    // A damaged frame rate in meta.json is refused before anything is drawn.
    const fs::path badRate = temporary.path() / "bad-rate.recording";
    fs::copy(demoPackage(), badRate);
    std::string meta = readFile(badRate / "meta.json");
    meta.replace(meta.find("\"fps\" : 60"), 10, "\"fps\" : 0");
    std::ofstream(badRate / "meta.json") << meta;
    const auto zeroRate = runTavix({"--export", output.string(), "--package", badRate.string()});
    EXPECT_EQ(zeroRate.exitCode, 1);
    EXPECT_EQ(zeroRate.output, "✗ 导出失败：帧率无效（0），无法导出\n");

    fs::create_directories(temporary.path() / "config" / "Tavix");
    fs::create_directories(temporary.path() / "library");
    std::ofstream(temporary.path() / "config" / "Tavix" / "Tavix.conf")
        << "[General]\nrecordingLibraryPath=" << (temporary.path() / "library").string() << "\n";
    const auto empty =
        runTavix({"--export", output.string()}, {{"XDG_CONFIG_HOME", (temporary.path() / "config").string()}});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.output, "找不到录制包\n");

    // A file-size limit makes the writer fail, as a full disk would (the muxer reports it by the end).
    const fs::path script = temporary.path() / "limited.sh";
    std::ofstream(script) << "trap '' XFSZ\nulimit -f 40\n'" << TAVIX_BINARY << "' --export '" << output.string()
                          << "' --package '" << package << "' 2>/dev/null\necho \"exit=$?\"\n";
    const std::string full = shell("sh '" + script.string() + "'");
    fs::remove(script);
    EXPECT_NE(full.find("\n✗ 导出失败：写入失败："), std::string::npos) << full;
    EXPECT_TRUE(full.ends_with("exit=1\n")) << full;

    EXPECT_EQ(readFile(output), "the earlier export");
    EXPECT_TRUE(leftoverTemporaries(temporary.path()).empty());
}

TEST_F(ExportCommandTest, TildeOutputGoesIntoTheHomeFolder) {
    ScratchFolder home(ScratchFolder::Tmpdir::pointTmpdirHere);
    const auto run = runTavix({"--export", "~/clip.mp4", "--package", demoPackage().string(), "--no-auto"},
                              {{"HOME", home.path().string()}});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("\n出  " + (home.path() / "clip.mp4").string() + "\n"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::is_regular_file(home.path() / "clip.mp4"));
}

}  // namespace
}  // namespace tavix::cli
