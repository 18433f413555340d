#include "base/files/FolderLock.h"

#include <cerrno>
#include <thread>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace tavix::files {
namespace {

int openFolder(const std::filesystem::path& folder) {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
}

int lockRetryingOnSignals(int fd, int operation) {
    int result;
    do result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

std::expected<FolderLock, std::string> FolderLock::acquire(const std::filesystem::path& folder,
                                                           std::chrono::milliseconds wait) {
    // How often a held lock is tried again while waiting.
    constexpr auto kRetry = std::chrono::milliseconds(2);
    const int fd = openFolder(folder);
    if (fd < 0) return std::unexpected("cannot open " + folder.string() + ": " + std::strerror(errno));
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (lockRetryingOnSignals(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(kRetry);
            continue;
        }
        std::string error = "cannot lock " + folder.string() + ": " + std::strerror(errno);
        ::close(fd);
        return std::unexpected(std::move(error));
    }
    return FolderLock(fd);
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool isFolderLocked(const std::filesystem::path& folder) {
    const int fd = openFolder(folder);
    if (fd < 0) return false;
    // A shared lock is refused only while a writer holds its exclusive one; taking it briefly blocks no
    // writer: one that makes its folder right now waits for this moment to pass (acquire's wait).
    const bool locked = lockRetryingOnSignals(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

}  // namespace tavix::files
