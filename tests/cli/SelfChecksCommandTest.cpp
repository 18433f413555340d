/*
 * Runs the tavix program with each self-check option through runTavix and checks its exit code,
 * key lines of its output and what it leaves in the temporary folder. Each test points TMPDIR at
 * its own scratch folder, which the child process uses for its packages.
 */
#include "cli/support/RunTavix.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;
using testing::runTavix;

// Collects file names only. The order of directory_iterator is unspecified, which is fine because
// the callers only check for emptiness.
std::vector<fs::path> entries(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename());
    return found;
}

// Each check gets its own TMPDIR, so checks running at once never remove each other's packages.
TEST(SelfChecksCommandTest, MarkPairingPassesAllEightCasesAndLeavesNoPackage) {
    tavix::testing::ScratchFolder temporary(tavix::testing::ScratchFolder::Tmpdir::pointTmpdirHere);
    const auto run = runTavix({"--test-pairing"}, {{"TMPDIR", temporary.path().string()}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The summary must be the last thing printed, and it must report all eight pairing cases
    // passed.
    EXPECT_TRUE(run.output.ends_with("\n  ✓ 8/8 个用例通过\n\n")) << run.output;
    EXPECT_NE(run.output.find("  ▸ 连续放大（应平移而非新建段）\n     1.85→8.55  2.0×  焦点(0.20,0.20)  路点 1 个\n"
                              "       ↳ 5.00s → (0.80,0.70)\n     ✓ 通过\n"),
              std::string::npos);
    // The pairing check must remove every package it made in TMPDIR.
    EXPECT_TRUE(entries(temporary.path()).empty());
}

TEST(SelfChecksCommandTest, DecodeResiliencePassesAndBacksUpTheCorruptFile) {
    tavix::testing::ScratchFolder temporary(tavix::testing::ScratchFolder::Tmpdir::pointTmpdirHere);
    const auto run = runTavix({"--test-decode-resilience"}, {{"TMPDIR", temporary.path().string()}});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("  ✓ 坏段只丢自己\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("  ✓ 坏文件报 corrupt 并已备份为 edit.json.corrupt-"), std::string::npos);
    EXPECT_TRUE(run.output.ends_with("\n  ✓ 全部通过\n\n")) << run.output;

    EXPECT_TRUE(entries(temporary.path()).empty()) << "the corrupt package is removed once judged";
}

TEST(SelfChecksCommandTest, PersistRoundTripPassesTwiceInARow) {
    tavix::testing::ScratchFolder temporary(tavix::testing::ScratchFolder::Tmpdir::pointTmpdirHere);
    // The second run starts with the first run's package still in TMPDIR and must pass just the
    // same.
    for (int run = 0; run < 2; ++run) {
        const auto result = runTavix({"--test-persist"}, {{"TMPDIR", temporary.path().string()}});
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find("  整份往返比对  ✓ 一致\n  段停用状态    ✓ 停用不丢失\n  段互转往返    ✓ 一致\n"),
                  std::string::npos)
            << result.output;
        // The persist check leaves its package behind, and the byte count it prints must equal the
        // real size of edit.json.
        const auto size = fs::file_size(temporary.path() / "tavix-persist-test.recording" / "edit.json");
        EXPECT_TRUE(result.output.ends_with("\n  edit.json " + std::to_string(size) + " 字节\n")) << result.output;
    }
}

}  // namespace
}  // namespace tavix::cli
