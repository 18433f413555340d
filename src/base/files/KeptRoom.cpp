/*
 * Reserves disk blocks for a later write: keep creates and allocates a file of the given size in a
 * folder, and fillAs writes the real bytes into it and renames it over the target. The object owns
 * a duplicated folder descriptor and the reserve's name; release, the destructor and move
 * assignment unlink the reserve, while a successful fillAs closes the descriptor so nothing is
 * removed afterwards.
 */
#include "base/files/KeptRoom.h"

#include "base/files/AtomicWrite.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace tavix::files {
namespace {

std::string failure(const char* what, const std::filesystem::path& path, int error) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

}  // namespace

std::expected<KeptRoom, std::string> KeptRoom::keep(int folderFd, std::string name, size_t bytes,
                                                    const std::filesystem::path& folderForMessages) {
    // An own copy of the folder descriptor, so the caller may close theirs; every later name is
    // resolved against it.
    const int ownFolderFd = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (ownFolderFd < 0) return std::unexpected(failure("cannot hold", folderForMessages, errno));
    const int fd = ::openat(ownFolderFd, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        ::close(ownFolderFd);
        return std::unexpected(failure("cannot create", folderForMessages / name, error));
    }
    // Allocated, not only sized: a sparse file would need its blocks when it is written.
    const int allocated = ::posix_fallocate(fd, 0, off_t(bytes));
    ::close(fd);
    // posix_fallocate returns its error instead of setting errno, so that value goes into the
    // message, and the partly made reserve is unlinked.
    if (allocated != 0) {
        ::unlinkat(ownFolderFd, name.c_str(), 0);
        ::close(ownFolderFd);
        return std::unexpected(failure("cannot keep room in", folderForMessages / name, allocated));
    }
    return KeptRoom(ownFolderFd, std::move(name), folderForMessages);
}

KeptRoom::KeptRoom(KeptRoom&& other) noexcept
    : folderFd_(std::exchange(other.folderFd_, -1)),
      name_(std::move(other.name_)),
      folderForMessages_(std::move(other.folderForMessages_)) {}

KeptRoom& KeptRoom::operator=(KeptRoom&& other) noexcept {
    if (this != &other) {
        // This object's own reserve is removed before it takes over the other's.
        release();
        folderFd_ = std::exchange(other.folderFd_, -1);
        name_ = std::move(other.name_);
        folderForMessages_ = std::move(other.folderForMessages_);
    }
    return *this;
}

KeptRoom::~KeptRoom() { release(); }

void KeptRoom::release() {
    if (folderFd_ < 0) return;
    ::unlinkat(folderFd_, name_.c_str(), 0);
    ::close(std::exchange(folderFd_, -1));
}

std::expected<void, std::string> KeptRoom::fillAs(const std::string& target, std::string_view bytes) {
    if (folderFd_ < 0) return std::unexpected("no room kept for " + (folderForMessages_ / target).string());
    const int fd = ::openat(folderFd_, name_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(failure("cannot open", folderForMessages_ / name_, errno));
    // Written over the allocated bytes, then cut to the file's length: neither needs new room.
    std::expected<void, int> written = writeAllAndSync(fd, bytes);
    // Cutting to the written length drops the unused reserve: 1000 bytes written into a 4096-byte
    // reserve leave a 1000-byte file.
    if (written && ::ftruncate(fd, off_t(bytes.size())) != 0) written = std::unexpected(errno);
    // The close error counts only when writing and cutting went well, so the first failure is the
    // one reported.
    if (::close(fd) != 0 && written) written = std::unexpected(errno);
    if (!written) return std::unexpected(failure("cannot write", folderForMessages_ / name_, written.error()));
    // On a failed write or rename the descriptor stays open, and the destructor removes the
    // reserve along with what was written into it.
    if (::renameat(folderFd_, name_.c_str(), folderFd_, target.c_str()) != 0)
        return std::unexpected(failure("cannot replace", folderForMessages_ / target, errno));
    ::fsync(folderFd_);
    ::close(std::exchange(folderFd_, -1));
    return {};
}

}  // namespace tavix::files
