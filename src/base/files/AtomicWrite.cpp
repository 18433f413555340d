/*
 * Replaces files by writing a hidden temporary file beside them, syncing it and renaming it into
 * place, and reads small files whole through ChunkedFileReader. writeAtomically only opens the
 * folder and hands over to writeAtomicallyIn, whose folder descriptor keeps the temporary file and
 * the rename in the same directory. Errors are texts built from errno and the path.
 */
#include "base/files/AtomicWrite.h"

#include "base/files/ChunkedFileReader.h"
#include "base/files/Uuid.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tavix::files {
namespace {

// The files read whole are small (settings, metadata, edit documents): a few reads of this size each.
constexpr size_t kWholeFileChunkBytes = 65536;

std::string failure(const char* what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

std::expected<void, std::string> writeAtomically(const std::filesystem::path& target, std::string_view bytes) {
    // A bare name such as settings.json has an empty parent, so it lands in the working directory.
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return std::unexpected(failure("cannot open", folder));
    auto written = writeAtomicallyIn(folderFd, target.filename().string(), bytes, folder);
    ::close(folderFd);
    return written;
}

std::expected<void, std::string> writeAtomicallyIn(int folderFd, const std::string& name, std::string_view bytes,
                                                   const std::filesystem::path& folderForMessages) {
    // A fresh identifier together with O_EXCL keeps two writers from sharing one temporary file,
    // and the leading dot hides it from plain listings.
    const std::string temporary = "." + name + ".tmp-" + newUuid();
    const int fd = ::openat(folderFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return std::unexpected(failure("cannot create", folderForMessages / temporary));

    auto written = writeAllAndSync(fd, bytes);
    // A failing close can report a write the disk refused late, but its errno replaces the result
    // only when the writing itself went well.
    if (::close(fd) != 0 && written) written = std::unexpected(errno);
    if (!written) {
        // failure reads errno, so the saved code is put back first.
        errno = written.error();
        auto error = failure("cannot write", folderForMessages / temporary);
        ::unlinkat(folderFd, temporary.c_str(), 0);
        return std::unexpected(error);
    }
    if (::renameat(folderFd, temporary.c_str(), folderFd, name.c_str()) != 0) {
        auto error = failure("cannot replace", folderForMessages / name);
        ::unlinkat(folderFd, temporary.c_str(), 0);
        return std::unexpected(error);
    }
    ::fsync(folderFd);
    return {};
}

std::expected<void, int> writeAllAndSync(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n < 0 && errno == EINTR) continue;
        // A write that stores zero bytes would loop forever, so it is reported as a full disk.
        if (n <= 0) return std::unexpected(n < 0 ? errno : ENOSPC);
        done += size_t(n);
    }
    if (::fsync(fd) != 0) return std::unexpected(errno);
    return {};
}

std::expected<std::string, std::string> readWholeFile(const std::filesystem::path& path, size_t maxBytes) {
    auto file = ChunkedFileReader::open(path, kWholeFileChunkBytes);
    if (!file) return std::unexpected(file.error());  // also a folder: never an empty file by mistake
    std::string bytes;
    for (;;) {
        auto chunk = file->next();
        if (!chunk) return std::unexpected(chunk.error());
        if (chunk->empty()) return bytes;
        // The chunk is compared against the room left rather than against the sum, so the default
        // limit of size_t(-1) cannot overflow; with maxBytes 100 and 80 bytes read, a chunk of 21
        // is refused.
        if (chunk->size() > maxBytes - bytes.size())
            return std::unexpected("cannot read " + path.string() + ": larger than allowed (" +
                                   std::to_string(maxBytes) + " bytes)");
        bytes.append(*chunk);
    }
}

}  // namespace tavix::files
