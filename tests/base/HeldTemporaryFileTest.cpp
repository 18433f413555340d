/*
 * Checks HeldTemporaryFile and the sweep that goes with it. create makes an empty file in a
 * folder, named with a prefix, an upper-case UUID and an extension, and holds it. The file is
 * removed when the object is destroyed, unless keep was called first. isTemporaryName accepts
 * exactly that name shape for a TemporaryName kind. sweepUnheldTemporaries removes from a folder
 * only the files with such names that no process holds, and returns how many it removed. A forked
 * child holding a file with flock stands for another process's export.
 */
#include "base/files/HeldTemporaryFile.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <regex>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavix::files {
namespace {

namespace fs = std::filesystem;
using tavix::testing::ScratchFolder;

TEST(HeldTemporaryFileTest, IsMadeEmptyWithItsNameAndRemovedUnlessKept) {
    ScratchFolder folder;
    fs::path removed;
    {
        auto file = HeldTemporaryFile::create(folder.path(), ".tavix-video-", "mp4");
        ASSERT_TRUE(file) << file.error();
        removed = file->path();
        EXPECT_EQ(removed.parent_path(), folder.path());
        // The name is the prefix, then 8-4-4-4-12 upper-case hex digits, then a dot and the
        // extension.
        EXPECT_TRUE(std::regex_match(removed.filename().string(),
                                     std::regex(R"(\.tavix-video-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\.mp4)")));
        EXPECT_EQ(fs::file_size(removed), 0u);
        // After the move, only one object is left to remove the file, and it does so at the end of
        // the scope.
        HeldTemporaryFile moved(std::move(*file));  // the lock and the duty to remove go with the object
        EXPECT_EQ(moved.path(), removed);
    }
    EXPECT_FALSE(fs::exists(removed));

    fs::path kept;
    {
        auto file = HeldTemporaryFile::create(folder.path(), ".tavix-mux-", "mov");
        ASSERT_TRUE(file);
        kept = file->path();
        // keep drops the duty to remove, so the file outlives its object.
        file->keep();
    }
    EXPECT_TRUE(fs::exists(kept));

    // create fails in a folder that does not exist.
    EXPECT_FALSE(HeldTemporaryFile::create(folder / "missing", ".tavix-video-", "mp4"));
}

// The sweep looks for all three kinds. The name test uses the video kind, and the file made below
// uses the mux kind.
constexpr std::array<TemporaryName, 3> kKinds{
    {{".tavix-video-", "mp4"}, {".tavix-audio-", "m4a"}, {".tavix-mux-", "mp4"}}};
constexpr const char* kUuid = "3F2504E0-4F89-41D3-9A0C-0305E82C3301";

TEST(HeldTemporaryFileTest, OnlyTheNamesCreateMakesAreTemporaryNames) {
    struct NameCase {
        std::string name;
        bool temporary;
    };
    const std::string uuid = kUuid;
    // Each false case differs from the true one in a single way: the extension, a trailing suffix,
    // no extension, lower case, one digit short, an underscore in place of a hyphen, no UUID at
    // all, another prefix, or no leading dot.
    const NameCase cases[] = {
        {".tavix-video-" + uuid + ".mp4", true},
        {".tavix-video-" + uuid + ".mov", false},  // another extension than the kind's
        {".tavix-video-" + uuid + ".mp4.bak", false},
        {".tavix-video-" + uuid, false},
        {".tavix-video-3f2504e0-4f89-41d3-9a0c-0305e82c3301.mp4", false},  // newUuid writes upper case
        {".tavix-video-3F2504E0-4F89-41D3-9A0C-0305E82C330.mp4", false},
        {".tavix-video-3F2504E0_4F89-41D3-9A0C-0305E82C3301.mp4", false},
        {".tavix-video-LEFT.mp4", false},
        {".tavix-notes.txt", false},
        {".tavix-", false},
        {"tavix-video-" + uuid + ".mp4", false},
    };
    for (const auto& [name, temporary] : cases) EXPECT_EQ(isTemporaryName(name, kKinds[0]), temporary) << name;
    ScratchFolder folder;
    auto made = HeldTemporaryFile::create(folder.path(), ".tavix-mux-", "mp4");
    ASSERT_TRUE(made);
    EXPECT_TRUE(isTemporaryName(made->path().filename().string(), kKinds[2]));
}

TEST(HeldTemporaryFileTest, SweepRemovesOnlyUnheldFilesWithATemporaryName) {
    ScratchFolder folder;
    const std::string uuid = kUuid;
    // Left by an export that was killed: the file exists, nobody holds it.
    std::ofstream(folder / (".tavix-video-" + uuid + ".mp4")) << "half a movie";
    std::ofstream(folder / "clip.mp4") << "a finished export";
    // The user's own files, whose names only begin like a temporary's.
    std::ofstream(folder / ".tavix-notes.txt") << "notes";
    std::ofstream(folder / ".tavix-video-LEFT.mp4") << "a file of the user's";
    // A folder with a temporary name is not a file, so it stays.
    fs::create_directory(folder / (".tavix-mux-" + uuid + ".mp4"));
    // Held by this process, so the sweep must leave it alone.
    auto held = HeldTemporaryFile::create(folder.path(), ".tavix-audio-", "m4a");
    ASSERT_TRUE(held);
    // Held by another process, as an export there holds its file (only async-signal-safe calls after fork).
    const std::string othersFile = (folder / ".tavix-mux-0D4C5A7E-1B2C-4D3E-8F90-A1B2C3D4E5F6.mp4").string();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child creates the file, takes an exclusive flock on it and reports 'y' on success, then
    // pauses with the lock held.
    const pid_t other = ::fork();
    if (other == 0) {
        const int fd = ::open(othersFile.c_str(), O_RDWR | O_CREAT, 0600);
        const char made = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &made, 1);
        ::pause();  // until killed; the file stays held
        ::_exit(0);
    }
    char made = 0;
    ASSERT_EQ(::read(ready[0], &made, 1), 1);
    ASSERT_EQ(made, 'y');

    // Only the unheld video file is removed, so the count is 1.
    EXPECT_EQ(sweepUnheldTemporaries(folder.path(), kKinds), 1u);
    EXPECT_FALSE(fs::exists(folder / (".tavix-video-" + uuid + ".mp4")));
    EXPECT_TRUE(fs::exists(held->path()));
    EXPECT_TRUE(fs::exists(folder / "clip.mp4"));
    EXPECT_TRUE(fs::exists(folder / ".tavix-notes.txt"));
    EXPECT_TRUE(fs::exists(folder / ".tavix-video-LEFT.mp4"));
    EXPECT_TRUE(fs::is_directory(folder / (".tavix-mux-" + uuid + ".mp4")));
    EXPECT_TRUE(fs::exists(othersFile)) << "the other process's file stays";

    // Once the other process is gone (killed outright), its file is abandoned and swept.
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // Once the other process is gone its file is no longer held, so it alone is removed; this
    // process's held file stays.
    EXPECT_EQ(sweepUnheldTemporaries(folder.path(), kKinds), 1u);
    EXPECT_FALSE(fs::exists(othersFile));
    EXPECT_TRUE(fs::exists(held->path()));
    // A folder that does not exist gives nothing to sweep, so the count is 0.
    EXPECT_EQ(sweepUnheldTemporaries(folder / "missing", kKinds), 0u);
}

}  // namespace
}  // namespace tavix::files
