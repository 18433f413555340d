/*
 * Makes, guards and removes lock-held temporary files. create picks a fresh UUID name with O_EXCL,
 * takes an exclusive flock, then checks that the name still leads to the locked file. The sweep
 * opens each matching name, tries the same lock without waiting, repeats the check and unlinks
 * while it holds the lock. Since both sides lock before they check or remove, a maker either keeps
 * its file or sees it gone and starts over.
 */
#include "base/files/HeldTemporaryFile.h"

#include "base/files/Uuid.h"
#include "base/log/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavix::files {
namespace {

// A sweep may remove a file between its creation and its lock; the maker then starts over with a new
// name. Each try loses only to a sweep that hit that very moment, so a few tries are plenty.
constexpr int kCreateTries = 8;

constexpr size_t kUuidLength = 36;  // as newUuid() writes it

// Compares device and inode; a name that was removed or replaced since the open gives false, as
// does any failed stat.
bool samePathAndFile(const std::filesystem::path& path, int fd) {
    struct stat byPath {};
    struct stat byFd {};
    return ::stat(path.c_str(), &byPath) == 0 && ::fstat(fd, &byFd) == 0 && byPath.st_dev == byFd.st_dev &&
           byPath.st_ino == byFd.st_ino;
}

std::string errnoText(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

std::expected<HeldTemporaryFile, std::string> HeldTemporaryFile::create(const std::filesystem::path& folder,
                                                                        std::string_view prefix,
                                                                        std::string_view extension) {
    for (int attempt = 0; attempt < kCreateTries; ++attempt) {
        std::filesystem::path path = folder / (std::string(prefix) + newUuid() + "." + std::string(extension));
        // O_EXCL never takes over an existing name, and EEXIST just draws another UUID, using up
        // one of the tries.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return std::unexpected(errnoText("cannot create", path));
        }
        int locked;
        // Waits for the lock, since a sweep holds it only while it checks and unlinks.
        do locked = ::flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const std::string error = errnoText("cannot lock", path);
            ::unlink(path.c_str());
            ::close(fd);
            return std::unexpected(error);
        }
        // Held from here on; it only counts if no sweep removed the name before the lock was taken.
        if (samePathAndFile(path, fd)) return HeldTemporaryFile(std::move(path), fd);
        ::close(fd);
    }
    return std::unexpected("cannot create a temporary file in " + folder.string() + ": removed while being made");
}

HeldTemporaryFile::HeldTemporaryFile(HeldTemporaryFile&& other) noexcept
    : path_(std::move(other.path_)), lockFd_(other.lockFd_), kept_(other.kept_) {
    // The moved-from object is left with no descriptor and marked kept, so its destructor neither
    // unlinks nor closes anything.
    other.lockFd_ = -1;
    other.kept_ = true;
}

HeldTemporaryFile::~HeldTemporaryFile() {
    if (lockFd_ < 0) return;
    // Unlinked before the lock goes, so no sweep can find the name unheld; ENOENT means the name
    // is already gone and is not logged.
    if (!kept_ && ::unlink(path_.c_str()) != 0 && errno != ENOENT)
        TAVIX_LOG("files", error, "temporary file %s not removed: %s", path_.c_str(), std::strerror(errno));
    ::close(lockFd_);
}

bool isTemporaryName(std::string_view name, const TemporaryName& kind) {
    if (!name.starts_with(kind.prefix)) return false;
    name.remove_prefix(kind.prefix.size());
    // With prefix "rec-" and extension "tmp", the rest after the prefix must be 36 + 1 + 3 = 40
    // characters, with its dot at index 36.
    if (name.size() != kUuidLength + 1 + kind.extension.size() || name[kUuidLength] != '.') return false;
    return isUuidText(name.substr(0, kUuidLength)) && name.substr(kUuidLength + 1) == kind.extension;
}

size_t sweepUnheldTemporaries(const std::filesystem::path& folder, std::span<const TemporaryName> kinds) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return 0;
    size_t removed = 0;
    for (const auto& entry : entries) {
        const std::filesystem::path& path = entry.path();
        const std::string name = path.filename().string();
        if (std::ranges::none_of(kinds, [&](const TemporaryName& kind) { return isTemporaryName(name, kind); }))
            continue;
        // O_NONBLOCK keeps the open of a FIFO with a matching name from hanging; the S_ISREG test
        // then skips it.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat info {};
        // Unlinked under the lock, so a maker that locks it afterwards sees that its name is gone.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            samePathAndFile(path, fd)) {
            if (::unlink(path.c_str()) == 0) {
                ++removed;
                TAVIX_LOG("files", notice, "removed the abandoned temporary file %s", path.c_str());
            } else {
                TAVIX_LOG("files", error, "abandoned temporary file %s not removed: %s", path.c_str(),
                          std::strerror(errno));
            }
        }
        ::close(fd);
    }
    return removed;
}

}  // namespace tavix::files
