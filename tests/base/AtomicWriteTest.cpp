/*
 * Checks writeAtomically and readWholeFile in a fresh ScratchFolder per test. A write replaces the
 * target's whole content, including empty content and content with NUL bytes, and leaves no other
 * entry in the folder. A write that fails part-way, or that cannot replace its target, returns an
 * error naming the cause or the path, keeps the old content and leaves nothing behind.
 * readWholeFile fails on a missing path and on a folder.
 */
#include "base/files/AtomicWrite.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>

namespace tavix::files {
namespace {

using tavix::testing::ScratchFolder;

TEST(AtomicWriteTest, ReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    ScratchFolder folder;
    const auto target = folder / "edit.json";
    ASSERT_TRUE(writeAtomically(target, "old content, longer than the new one"));
    // The length 9 keeps the NUL byte and the bytes after it. Because this write is shorter than
    // the first, the check below also shows that the old longer tail is gone.
    ASSERT_TRUE(writeAtomically(target, std::string("new\0bytes", 9)));
    EXPECT_EQ(readWholeFile(target), std::string("new\0bytes", 9));
    // Only the target is listed, so no temporary file used by the write is left behind.
    EXPECT_EQ(folder.listing(), "edit.json");
    ASSERT_TRUE(writeAtomically(target, ""));
    EXPECT_EQ(readWholeFile(target), "");
}

TEST(AtomicWriteTest, AFailedWriteLeavesTheTargetUntouched) {
    ScratchFolder folder;
    const auto target = folder / "edit.json";
    ASSERT_TRUE(writeAtomically(target, "the saved edits"));

    // The file system refuses the bytes half-way (a file size limit stands in for a full disk).
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored above, writing past RLIMIT_FSIZE makes the write fail instead of
    // killing the process. A soft limit of 8 bytes stops the 4096-byte write part-way.
    rlimit previousLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
    rlimit small = previousLimit;
    small.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto result = writeAtomically(target, std::string(4096, 'x'));
    // The limit and the handler are restored before any assertion, because a failed ASSERT returns
    // from the test and would leave them set for later tests in this process.
    setrlimit(RLIMIT_FSIZE, &previousLimit);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find("cannot write"), std::string::npos) << result.error();
    // The target still holds what the earlier successful write put there.
    EXPECT_EQ(readWholeFile(target), "the saved edits");
    EXPECT_EQ(folder.listing(), "edit.json");
}

TEST(AtomicWriteTest, ReplacementThatCannotHappenIsReportedAndCleanedUp) {
    ScratchFolder folder;
    // A folder with content stands where the file should go, so the replacement cannot happen.
    std::filesystem::create_directories(folder / "meta.json" / "inside");
    const auto overFolder = writeAtomically(folder / "meta.json", "{}");
    ASSERT_FALSE(overFolder);
    EXPECT_NE(overFolder.error().find("meta.json"), std::string::npos) << overFolder.error();
    // The folder and its content survive the failed write.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "meta.json" / "inside"));
    EXPECT_EQ(folder.listing(), "meta.json");

    const auto noFolder = writeAtomically(folder / "missing" / "edit.json", "{}");
    ASSERT_FALSE(noFolder);
    EXPECT_NE(noFolder.error().find("missing"), std::string::npos) << noFolder.error();
    // A write into a folder that does not exist does not create that folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

TEST(AtomicWriteTest, ReadWholeFileReportsWhatIsMissing) {
    ScratchFolder folder;
    const auto missing = readWholeFile(folder / "absent.json");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("absent.json"), std::string::npos) << missing.error();
    EXPECT_FALSE(readWholeFile(folder.path())) << "a folder is not a file";
}

}  // namespace
}  // namespace tavix::files
