/*
 * Checks FolderLock, an exclusive lock on a folder held by an object, and isFolderLocked, which
 * tells whether the lock is held by this process or another. A second acquire is refused while the
 * lock is held, and moving the object keeps the lock. Destroying the object, or killing the
 * process that holds it, frees the lock. A reader's shared flock on the folder makes acquire fail
 * at once, or makes it wait when a timeout is given. A missing path or a plain file can neither be
 * locked nor be reported as locked.
 */
#include "base/files/FolderLock.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tavix::files {
namespace {

namespace fs = std::filesystem;
using tavix::testing::ScratchFolder;

TEST(FolderLockTest, IsSeenInThisProcessWhileHeldAndGoneAfter) {
    ScratchFolder folder;
    const fs::path package = folder / "20261216-101010.recording";
    fs::create_directory(package);
    EXPECT_FALSE(isFolderLocked(package));
    {
        auto lock = FolderLock::acquire(package);
        ASSERT_TRUE(lock) << lock.error();
        EXPECT_TRUE(isFolderLocked(package));
        // The refusal holds even within the same process that holds the lock.
        EXPECT_FALSE(FolderLock::acquire(package)) << "a second writer is refused";
        FolderLock moved(std::move(*lock));  // the lock goes with the object
        EXPECT_TRUE(isFolderLocked(package));
        // Creating a file inside the folder does not drop the lock.
        std::ofstream(package / "meta.json") << "{}";  // writing inside the folder keeps it
        EXPECT_TRUE(isFolderLocked(package));
    }
    // Leaving the scope destroys both the moved object and the moved-from one, which frees the
    // lock.
    EXPECT_FALSE(isFolderLocked(package));
    EXPECT_TRUE(FolderLock::acquire(package));

    EXPECT_FALSE(isFolderLocked(folder / "missing"));
    EXPECT_FALSE(FolderLock::acquire(folder / "missing"));
    std::ofstream(folder / "file") << "x";
    EXPECT_FALSE(isFolderLocked(folder / "file"));
    EXPECT_FALSE(FolderLock::acquire(folder / "file"));
}

// A reader's look (isFolderLocked, or `flock -s`) holds a shared lock for a moment: a writer that takes its
// lock just then waits for it to pass instead of going without.
TEST(FolderLockTest, AWriterWaitsOutAReadersLook) {
    ScratchFolder folder;
    const fs::path package = folder / "20261216-101012.recording";
    fs::create_directory(package);
    const int reader = ::open(package.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // A shared flock on a descriptor of the folder stands for a reader's look.
    ASSERT_EQ(::flock(reader, LOCK_SH), 0);
    EXPECT_FALSE(FolderLock::acquire(package)) << "without waiting the look refuses the writer";
    // Closing the descriptor after 300 ms ends the shared lock, well within the 2000 ms that
    // acquire is given to wait.
    std::thread lookEnds([reader] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::close(reader);
    });
    auto lock = FolderLock::acquire(package, std::chrono::milliseconds(2000));
    lookEnds.join();
    ASSERT_TRUE(lock) << lock.error();
    EXPECT_TRUE(isFolderLocked(package));
}

TEST(FolderLockTest, AnotherProcessHoldsItUntilItIsKilled) {
    ScratchFolder folder;
    const fs::path package = folder / "20261216-101011.recording";
    fs::create_directory(package);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child takes the lock and reports through the pipe with one byte (1 on success), then
    // pauses until it is killed. The parent blocks on read, so it checks the lock only after the
    // child has tried to take it.
    const pid_t writer = ::fork();
    if (writer == 0) {
        auto lock = FolderLock::acquire(package);
        const char byte = lock ? 1 : 0;
        (void)!::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    EXPECT_TRUE(isFolderLocked(package));
    EXPECT_FALSE(FolderLock::acquire(package));

    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    // The lock ends with the killed process, even though no cleanup ran in that process.
    EXPECT_FALSE(isFolderLocked(package));
    EXPECT_TRUE(FolderLock::acquire(package));
    ::close(ready[0]);
    ::close(ready[1]);
}

}  // namespace
}  // namespace tavix::files
