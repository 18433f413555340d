#include "base/files/AtomicWrite.h"
#include "base/files/KeptRoom.h"

#include "support/ScratchFolder.h"
#include "support/SmallDisk.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavix::files {
namespace {

using tavix::testing::ScratchFolder;

// The folder open as a descriptor, as a recorder holds its package.
class OpenFolder {
public:
    explicit OpenFolder(const std::filesystem::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY)) {}
    ~OpenFolder() { ::close(fd_); }
    int fd() const { return fd_; }

private:
    int fd_;
};

TEST(KeptRoomTest, TheRoomIsAHiddenFileThatBecomesTheTargetInOneStep) {
    ScratchFolder folder;
    ASSERT_TRUE(writeAtomically(folder / "meta.json", "{\"old\": true}"));
    OpenFolder open(folder.path());
    auto room = KeptRoom::keep(open.fd(), ".meta.json.room", 16384, folder.path());
    ASSERT_TRUE(room) << room.error();
    struct stat kept {};
    ASSERT_EQ(::stat((folder / ".meta.json.room").c_str(), &kept), 0);
    EXPECT_GE(kept.st_blocks * 512, 16384) << "allocated, not a sparse file";
    EXPECT_EQ(readWholeFile(folder / "meta.json"), "{\"old\": true}");

    ASSERT_TRUE(room->fillAs("meta.json", "{\"new\": 1}"));
    EXPECT_TRUE(room->isUsed());
    EXPECT_EQ(readWholeFile(folder / "meta.json"), "{\"new\": 1}");
    EXPECT_EQ(folder.listing(), "meta.json");
    EXPECT_FALSE(room->fillAs("meta.json", "{}")) << "used up";

    // A room given up unused leaves nothing behind.
    { ASSERT_TRUE(KeptRoom::keep(open.fd(), ".meta.json.room", 4096, folder.path())); }
    EXPECT_EQ(folder.listing(), "meta.json");
}

// The recorder holds its package folder open; the user moves the folder while it records: what is written through
// the folder lands where the folder is now.
TEST(KeptRoomTest, WritesThroughTheFolderFollowItWhereverItWasMoved) {
    ScratchFolder scratch;
    std::filesystem::create_directories(scratch / "Library" / "a.recording");
    OpenFolder open(scratch / "Library" / "a.recording");
    auto room = KeptRoom::keep(open.fd(), ".meta.json.room", 4096, scratch / "Library" / "a.recording");
    ASSERT_TRUE(room) << room.error();
    std::filesystem::create_directories(scratch / "Elsewhere");
    std::filesystem::rename(scratch / "Library" / "a.recording", scratch / "Elsewhere" / "a.recording");

    ASSERT_TRUE(writeAtomicallyIn(open.fd(), "meta.json", "provisional", scratch / "Library" / "a.recording"));
    EXPECT_EQ(readWholeFile(scratch / "Elsewhere" / "a.recording" / "meta.json"), "provisional");
    ASSERT_TRUE(room->fillAs("meta.json", "final"));
    EXPECT_EQ(readWholeFile(scratch / "Elsewhere" / "a.recording" / "meta.json"), "final");
    EXPECT_FALSE(std::filesystem::exists(scratch / "Library" / "a.recording"));
}

// A disk that another program (or the recording itself) filled: a new file cannot be written, the kept room can.
TEST(KeptRoomTest, AKeptRoomIsFilledOnAFullDiskWhereANewFileIsNot) {
    TAVIX_WHERE_SMALL_DISKS_MOUNT();
    ScratchFolder scratch;
    auto disk = testing::SmallDisk::mountAt(scratch / "disk", 1 << 20);
    ASSERT_TRUE(disk) << disk.error();
    OpenFolder open((*disk)->path());
    auto room = KeptRoom::keep(open.fd(), ".meta.json.room", 65536, (*disk)->path());
    ASSERT_TRUE(room) << room.error();
    ASSERT_TRUE(writeAtomically((*disk)->path() / "meta.json", "provisional"));
    (*disk)->fill();
    ASSERT_EQ((*disk)->availableBytes(), 0);

    // No room to keep any more: nothing is kept, and nothing is left behind.
    const auto noRoom = KeptRoom::keep(open.fd(), ".other.room", 65536, (*disk)->path());
    EXPECT_FALSE(noRoom);
    EXPECT_FALSE(std::filesystem::exists((*disk)->path() / ".other.room"));

    const std::string final(3000, 'x');
    const auto newFile = writeAtomically((*disk)->path() / "meta.json", final);
    ASSERT_FALSE(newFile);
    EXPECT_NE(newFile.error().find("No space left on device"), std::string::npos) << newFile.error();
    EXPECT_EQ(readWholeFile((*disk)->path() / "meta.json"), "provisional");
    ASSERT_TRUE(room->fillAs("meta.json", final));
    EXPECT_EQ(readWholeFile((*disk)->path() / "meta.json"), final);
}

}  // namespace
}  // namespace tavix::files
