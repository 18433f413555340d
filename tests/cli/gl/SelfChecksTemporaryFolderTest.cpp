#include "cli/support/RunTavix.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;
using testing::runTavix;

// Every path under the folder, relative to it.
std::set<std::string> tree(const fs::path& folder) {
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        paths.insert(fs::relative(entry.path(), folder).string());
    return paths;
}

// The self-checks clean up after themselves: only the persistence check's fixed folder and the edit
// round-trip's package stay, and a second run replaces them instead of adding new ones.
TEST(SelfChecksTemporaryFolderTest, RunningEverySelfCheckTwiceLeavesOnlyWhatTheyKeep) {
    tavix::testing::ScratchFolder temporary(tavix::testing::ScratchFolder::Tmpdir::pointTmpdirHere);
    const std::map<std::string, std::string> environment{{"TMPDIR", temporary.path().string()}};
    std::set<std::string> afterFirstRun;
    for (int round = 1; round <= 2; ++round) {
        for (const char* check : {"--test-pairing", "--test-edit-roundtrip", "--test-decode-resilience",
                                  "--test-camera", "--test-export-clone", "--test-persist"}) {
            const auto run = runTavix({check}, environment);
            EXPECT_EQ(run.exitCode, 0) << check << "\n" << run.output;
        }
        const std::set<std::string> left = tree(temporary.path());
        if (round == 1) {
            afterFirstRun = left;
            EXPECT_EQ(temporary.listing(), "tavix-persist-test.recording tavix-test-4-12000.recording");
        } else {
            EXPECT_EQ(left, afterFirstRun);
        }
    }
}

}  // namespace
}  // namespace tavix::cli
