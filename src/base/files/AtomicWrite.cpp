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
    const std::filesystem::path temporary =
        target.parent_path() / ("." + target.filename().string() + ".tmp-" + newUuid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return std::unexpected(failure("cannot create", temporary));

    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            auto error = failure("cannot write", temporary);
            ::close(fd);
            ::unlink(temporary.c_str());
            return std::unexpected(error);
        }
        done += size_t(n);
    }
    const bool synced = ::fsync(fd) == 0;
    auto error = synced ? std::string() : failure("cannot flush", temporary);
    if (::close(fd) != 0 && synced) error = failure("cannot flush", temporary);
    if (!error.empty()) {
        ::unlink(temporary.c_str());
        return std::unexpected(error);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        auto error = failure("cannot replace", target);
        ::unlink(temporary.c_str());
        return std::unexpected(error);
    }
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    if (const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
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
        if (chunk->size() > maxBytes - bytes.size())
            return std::unexpected("cannot read " + path.string() + ": larger than allowed (" +
                                   std::to_string(maxBytes) + " bytes)");
        bytes.append(*chunk);
    }
}

}  // namespace tavix::files
