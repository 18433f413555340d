/*
 * Mounts size-limited tmpfs disks for tests and decides, once per process, whether this process
 * may mount at all. tryMounting probes with a throwaway 4096-byte mount. runCaseWhereDisksMount
 * uses that answer to let a case go on, to skip it, or to hand it to a rerun in a user namespace
 * of its own. fill and emptyFiller share the one .filler file at the disk's root.
 */
#include "support/SmallDisk.h"

#include "support/CaseRerun.h"
#include "support/MissingRight.h"
#include "support/OwnUserNamespace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace tavix::testing {
namespace {

constexpr const char* kFiller = ".filler";

// The probe mount is detached at once and its folder removed. Only the reason for a refusal is
// kept, so an empty result means mounting works.
std::optional<std::string> tryMounting() {
    std::string folder = (std::filesystem::temp_directory_path() / "tavix-mount-check.XXXXXX").string();
    if (!::mkdtemp(folder.data())) return "cannot make a folder to mount on: " + std::string(std::strerror(errno));
    std::optional<std::string> refused;
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4096") != 0)
        refused = "cannot mount a tmpfs on " + folder + ": " + std::strerror(errno);
    else
        ::umount2(folder.c_str(), MNT_DETACH);
    ::rmdir(folder.c_str());
    return refused;
}

}  // namespace

std::optional<std::string> SmallDisk::whyNotMountableHere() {
    // A function-local static, so the probe runs on the first call only and every later call
    // returns the same answer.
    static const std::optional<std::string> why = tryMounting();
    return why;
}

bool SmallDisk::runCaseWhereDisksMount() {
    const std::optional<std::string> here = whyNotMountableHere();
    if (!here) return false;
    if (const std::optional<std::string> own = ownUserNamespaceAsked()) {
        // This is the fresh run, and its namespace did not give the right.
        skipForWantOfRight("the tests run as an ordinary user, who may not mount a small disk (" + *here + "), and " +
                               (own->empty() ? "the user namespace made for it does not let it" : *own),
                           __FILE__, __LINE__);
        return true;
    }
    // This is the first run as an ordinary user: the case goes to a fresh run with the namespace
    // option, and returning true makes the macro end this run's body.
    rerunThisCase({kOwnUserNamespaceOption});
    return true;
}

std::expected<std::unique_ptr<SmallDisk>, std::string> SmallDisk::mountAt(const std::filesystem::path& folder,
                                                                          int64_t bytes) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        return std::unexpected("cannot mount a tmpfs on " + folder.string() + ": " + std::strerror(errno));
    return std::unique_ptr<SmallDisk>(new SmallDisk(folder));
}

SmallDisk::~SmallDisk() {
    // Lazily: a descriptor a test still holds must not keep the disk mounted.
    ::umount2(path_.c_str(), MNT_DETACH);
}

int64_t SmallDisk::availableBytes() const {
    struct statvfs disk {};
    if (::statvfs(path_.c_str(), &disk) != 0) return 0;
    return int64_t(disk.f_bavail) * int64_t(disk.f_frsize);
}

void SmallDisk::fill(int64_t leave) {
    const int fd = ::open((path_ / kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::vector<char> block(4096, 0);
    for (;;) {
        // Room is worked out again from statvfs before each write. For example, 10000 bytes
        // available with leave 3000 gives a first write of min(7000, 4096) = 4096. A failed or
        // zero-length write, as on a full disk, ends the loop.
        const int64_t room = availableBytes() - leave;
        if (room <= 0) break;
        const size_t bytes = size_t(std::min<int64_t>(room, int64_t(block.size())));
        if (::write(fd, block.data(), bytes) <= 0) break;
    }
    ::close(fd);
}

void SmallDisk::emptyFiller() { ::unlink((path_ / kFiller).c_str()); }

}  // namespace tavix::testing
