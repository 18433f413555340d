// A folder that a process is still writing into, such as a recording package while it records. The
// writer holds an advisory lock (flock) on the folder itself for as long as the object lives; readers,
// in this process or another, ask isFolderLocked. The kernel drops the lock when the writer's process
// dies in any way (SIGKILL, a crash), so a folder left by a dead writer reads as unlocked.
//
// Thread: any; one object is used by one thread at a time. Owns: the descriptor of the folder.
#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <string>

namespace tavix::files {

class FolderLock {
public:
    // Opens `folder` (a directory, not through a symbolic link) and locks it; fails when it cannot be
    // opened or another holder has it still after `wait` (a reader's isFolderLocked holds a shared lock for
    // a moment: a writer that waits a little is never refused by one). The error is a technical text
    // (errno text and path).
    static std::expected<FolderLock, std::string> acquire(const std::filesystem::path& folder,
                                                          std::chrono::milliseconds wait = {});

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // Lets the lock go.
    ~FolderLock();

private:
    explicit FolderLock(int fd) : fd_(fd) {}

    int fd_ = -1;
};

// True when a FolderLock on `folder` is held now, by this or any other process. A folder that cannot be
// opened (missing, not a directory, no permission) is not locked.
bool isFolderLocked(const std::filesystem::path& folder);

}  // namespace tavix::files
