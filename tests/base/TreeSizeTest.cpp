/*
 * Tests allocatedTreeSize, which must sum the disk space allocated to everything under a folder.
 * allocatedBytes gives the reference figure for one path from lstat, so a link is measured as the
 * link itself. Links to a large file and to a folder outside the tree are then added, and each may
 * add only its own size.
 */
#include "base/files/AtomicWrite.h"
#include "base/files/TreeSize.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace tavix::files {
namespace {

using tavix::testing::ScratchFolder;

int64_t allocatedBytes(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    // st_blocks counts 512-byte units, so this is the space taken on disk, not the file's length.
    return int64_t(info.st_blocks) * 512;
}

TEST(TreeSizeTest, CountsEverythingBelowWithoutFollowingLinks) {
    ScratchFolder scratch;
    const auto tree = scratch / "p.recording";
    std::filesystem::create_directories(tree / "nested" / "deeper");
    ASSERT_TRUE(writeAtomically(tree / "screen.mov", std::string(100000, 's')));
    ASSERT_TRUE(writeAtomically(tree / ".hidden", std::string(5000, 'h')));
    ASSERT_TRUE(writeAtomically(tree / "nested" / "deeper" / "camera.mov", std::string(70000, 'c')));
    const int64_t plain = allocatedBytes(tree / "screen.mov") + allocatedBytes(tree / ".hidden") +
                          allocatedBytes(tree / "nested" / "deeper" / "camera.mov");
    EXPECT_EQ(allocatedTreeSize(tree), plain);

    std::filesystem::create_directories(scratch / "outside");
    ASSERT_TRUE(writeAtomically(scratch / "outside" / "big", std::string(1 << 20, 'x')));
    std::filesystem::create_symlink(scratch / "outside" / "big", tree / "link-to-big");
    std::filesystem::create_directory_symlink(scratch / "outside", tree / "nested" / "link-to-folder");
    EXPECT_EQ(allocatedTreeSize(tree),
              plain + allocatedBytes(tree / "link-to-big") + allocatedBytes(tree / "nested" / "link-to-folder"))
        << "links count as links";

    std::filesystem::create_directory_symlink(tree, scratch / "linked.recording");
    EXPECT_EQ(allocatedTreeSize(scratch / "linked.recording"), 0) << "a folder that is a link counts nothing";
    EXPECT_EQ(allocatedTreeSize(scratch / "missing"), 0);
}

}  // namespace
}  // namespace tavix::files
