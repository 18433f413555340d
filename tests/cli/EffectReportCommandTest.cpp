/*
 * Runs the tavix executable through runTavix against recording packages in a scratch folder, and
 * checks the exit code and printed report of --dump-effects with and without --gate.
 * makeDemoPackage builds a package with the scripts/make-demo-package script from the source tree.
 * emptyLibrary points the user settings at an empty library through XDG_CONFIG_HOME and TMPDIR.
 * The quiet package is written by hand as meta.json plus events.jsonl. The last test checks that
 * arguments naming no command produce no output and exit 0.
 */
#include "cli/support/RunTavix.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;
using testing::runTavix;

// The demo package of run.sh: clicks, moves and a pair of zoom marks.
fs::path makeDemoPackage(const fs::path& folder) {
    const fs::path package = folder / "20260101-120000.recording";
    // The package path is single-quoted inside the shell command passed to std::system.
    const std::string command =
        std::string(TAVIX_SOURCE_DIR) + "/scripts/make-demo-package '" + package.string() + "' --events-only";
    // A failed script only adds a failure. The path is still returned, so the later checks fail on
    // their own.
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "make-demo-package failed";
    return package;
}

// User settings whose library root is an empty folder inside `folder`.
std::map<std::string, std::string> emptyLibrary(const fs::path& folder) {
    // Writes Tavix.conf under the config folder with recordingLibraryPath pointing at the empty
    // library. The returned variables make the run read that config and use the scratch folder for
    // temporary files.
    fs::create_directories(folder / "config" / "Tavix");
    fs::create_directories(folder / "library");
    std::ofstream(folder / "config" / "Tavix" / "Tavix.conf")
        << "[General]\nrecordingLibraryPath=" << (folder / "library").string() << "\n";
    return {{"XDG_CONFIG_HOME", (folder / "config").string()}, {"TMPDIR", folder.string()}};
}

TEST(EffectReportCommandTest, DemoPackagePassesAllTenCriteriaUnderTheGate) {
    tavix::testing::ScratchFolder temporary(tavix::testing::ScratchFolder::Tmpdir::pointTmpdirHere);
    const fs::path package = makeDemoPackage(temporary.path());
    const auto run = runTavix({"--dump-effects", "--gate", "--package", package.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("\n  ✓ 十条运镜判据全部达标\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" 20260101-120000.recording\n"), std::string::npos);
    EXPECT_NE(run.output.find("  1920×1080 @ 60fps   时长 20.00s   scale 2.0\n"), std::string::npos);
    EXPECT_NE(run.output.find("  手动镜头标记  放大 1   还原 1\n"), std::string::npos);

    // Without the gate the summary carries the hint; the package is left as it was.
    const auto advisory = runTavix({"--dump-effects", "--package", package.string(), "--ease", "轻弹"});
    EXPECT_EQ(advisory.exitCode, 0);
    EXPECT_NE(advisory.output.find("▸ 过渡曲线：轻弹 —— 到位时轻微回弹，教学段别用"), std::string::npos);
    EXPECT_FALSE(fs::exists(package / "edit.json"));
}

TEST(EffectReportCommandTest, MissingOrUnreadablePackagesFailWithTheirMessages) {
    tavix::testing::ScratchFolder temporary(tavix::testing::ScratchFolder::Tmpdir::pointTmpdirHere);
    // With no --package the library is searched, and an empty library ends with exit code 1 and
    // the expected message.
    const auto empty = runTavix({"--dump-effects"}, emptyLibrary(temporary.path()));
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.output, "找不到录制包。先录一段，或用 --package <路径> 指定。\n");

    const auto missing = runTavix({"--dump-effects", "--package", (temporary.path() / "none.recording").string()});
    EXPECT_EQ(missing.exitCode, 1);
    // rfind(…, 0) == 0 checks that the output starts with the read-failure prefix.
    EXPECT_EQ(missing.output.rfind("读取失败：", 0), 0u) << missing.output;
}

TEST(EffectReportCommandTest, APackageWithoutSegmentsEndsEarlyAndFailsOnlyUnderTheGate) {
    tavix::testing::ScratchFolder temporary(tavix::testing::ScratchFolder::Tmpdir::pointTmpdirHere);
    const fs::path package = temporary.path() / "quiet.recording";
    fs::create_directories(package);
    // A capture height of 0 and a single move event give the standard level nothing to build
    // segments from.
    std::ofstream(package / "meta.json") << R"({"captureWidth":1280,"captureHeight":0,"duration":5})";
    std::ofstream(package / "events.jsonl") << R"({"t":1,"type":"move","x":0.5,"y":0.5})"
                                            << "\n";

    const auto advisory = runTavix({"--dump-effects", "--package", package.string()});
    EXPECT_EQ(advisory.exitCode, 0);
    EXPECT_NE(advisory.output.find("\n  标准档没有产出效果段——点击太少或太分散。\n"), std::string::npos);
    EXPECT_EQ(advisory.output.find("▸ 标记点"), std::string::npos);

    const auto gated = runTavix({"--dump-effects", "--gate", "--package", package.string()});
    EXPECT_EQ(gated.exitCode, 1);
    EXPECT_TRUE(gated.output.ends_with("  ✗ 基准包没有产出任何效果段\n")) << gated.output;
}

TEST(CommandRunnerTest, NoCommandStartsTheWindow) {
    // --edit chooses no command, so the run takes the window path, printing nothing and exiting 0.
    const auto window = runTavix({"--edit"});
    EXPECT_EQ(window.exitCode, 0);
    EXPECT_EQ(window.output, "");
}

}  // namespace
}  // namespace tavix::cli
