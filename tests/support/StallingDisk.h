// A folder on a disk that stops answering when a test asks: a pass-through of a scratch folder, mounted on it by
// tavix_stalling_fs (FUSE). A stall holds every file operation that comes during it (reading, writing, making,
// renaming, removing, flushing) until it is over, as a disk waking up or a network share does; the disk can
// also tell the order in which files were made, renamed, removed and flushed to it.
// Mounting needs the right to open /dev/fuse, which only the superuser has here (as CI runs the tests): a case
// asks for it first (TAVIX_NEEDS_RIGHT(StallingDisk::mayMount(), StallingDisk::kMountNeeds)).
// Thread: the test's. Owns the helper process; dropping the object unmounts the disk and ends it.
#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tavix::testing {

class StallingDisk {
public:
    struct Options {
        // A held operation of a process that is being killed gives up (as a network share's): the process can
        // end at once. Otherwise it cannot end before the stall is over, as with a local disk.
        bool interruptible = false;
        // Keeps the order of the files made, renamed, removed and flushed (traceSoFar).
        bool traced = false;
    };

    // Whether this process may mount one, and what it needs for that.
    static bool mayMount();
    static constexpr const char* kMountNeeds =
        "a disk that stalls is a FUSE file system, which only a process that may open /dev/fuse (the superuser) "
        "mounts, and the tests do not run as one";

    // Mounts the disk on `folder` (made when missing), its files kept in `backing` (made when missing).
    static std::expected<std::unique_ptr<StallingDisk>, std::string> mountAt(const std::filesystem::path& folder,
                                                                             const std::filesystem::path& backing,
                                                                             Options options);
    ~StallingDisk();
    StallingDisk(const StallingDisk&) = delete;
    StallingDisk& operator=(const StallingDisk&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Holds every operation that comes within `seconds` from now; returns once the stall has begun (false when
    // the disk did not answer).
    [[nodiscard]] bool stall(double seconds);
    // What the disk did, in order: "create /a/b", "rename /a/.x /a/y", "unlink /a/b", "fsync /a/b" (paths from the
    // disk's root), once it has told of `line` (its word comes a moment after the operation returned); all it told
    // so far when it does not within 20 s. Nothing without Options::traced.
    std::vector<std::string> traceUntil(const std::string& line) const;

private:
    StallingDisk(std::filesystem::path path, pid_t pid, int commands, int answers);
    void readAnswers();
    bool waitForAnswer(const std::string& line);

    std::filesystem::path path_;
    pid_t pid_;
    int commands_;  // the helper's standard input
    int answers_;   // its standard output
    mutable std::mutex lock_;
    std::vector<std::string> lines_;  // under the lock
    std::thread reader_;
};

}  // namespace tavix::testing
