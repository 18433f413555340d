#include "platform/media/WholeFragments.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavix::media {
namespace {

struct BoxHeader {
    char type[4];
    int64_t size = 0;         // of the whole box, its header included
    int64_t headerBytes = 8;  // 16 with a 64-bit size
};

uint32_t bigEndian32(const unsigned char* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

// The box at `offset`, or nothing when its header is not whole or states no sensible size.
std::optional<BoxHeader> readBoxHeader(int fd, int64_t offset, int64_t fileSize) {
    unsigned char bytes[16];
    if (fileSize - offset < 8 || ::pread(fd, bytes, 8, off_t(offset)) != 8) return std::nullopt;
    BoxHeader box;
    std::memcpy(box.type, bytes + 4, 4);
    const uint32_t size = bigEndian32(bytes);
    if (size == 1) {  // a 64-bit size follows the type
        if (fileSize - offset < 16 || ::pread(fd, bytes + 8, 8, off_t(offset + 8)) != 8) return std::nullopt;
        const uint64_t large = uint64_t(bigEndian32(bytes + 8)) << 32 | bigEndian32(bytes + 12);
        if (large > uint64_t(INT64_MAX)) return std::nullopt;
        box.size = int64_t(large);
        box.headerBytes = 16;
    } else if (size == 0) {  // to the end of the file
        box.size = fileSize - offset;
    } else {
        box.size = size;
    }
    if (box.size < box.headerBytes) return std::nullopt;
    return box;
}

bool isType(const BoxHeader& box, const char* type) { return std::memcmp(box.type, type, 4) == 0; }

// Whether the whole box at `offset` holds a box of the type among its children.
bool holdsChild(int fd, const BoxHeader& box, int64_t offset, const char* type) {
    const int64_t end = offset + box.size;
    for (int64_t child = offset + box.headerBytes; child < end;) {
        const std::optional<BoxHeader> inner = readBoxHeader(fd, child, end);
        if (!inner || inner->size > end - child) return false;
        if (isType(*inner, type)) return true;
        child += inner->size;
    }
    return false;
}

}  // namespace

std::optional<int64_t> wholeFragmentsEnd(int fd) {
    struct stat file {};
    if (::fstat(fd, &file) != 0) return std::nullopt;
    const int64_t fileSize = file.st_size;
    // A whole index whose samples lie in the mdat after it: the movie's header holding the first fragment, or
    // a later fragment's.
    enum class Awaiting { nothing, headerData, fragmentData };
    Awaiting awaiting = Awaiting::nothing;
    bool sawData = false;
    int64_t offset = 0;
    int64_t wholeEnd = 0;  // after the last box, or index with its data, that is whole
    while (offset < fileSize) {
        const std::optional<BoxHeader> box = readBoxHeader(fd, offset, fileSize);
        if (!box || box->size > fileSize - offset) break;
        const int64_t boxEnd = offset + box->size;
        if (isType(*box, "moof")) {
            if (awaiting == Awaiting::fragmentData) break;            // an index without its data
            if (awaiting == Awaiting::headerData) wholeEnd = offset;  // a header without samples: fragments follow
            awaiting = Awaiting::fragmentData;
            offset = boxEnd;
            continue;
        }
        if (isType(*box, "moov") && !sawData) {  // after the data, a movie's index is whole with it
            if (awaiting != Awaiting::nothing) break;
            awaiting = Awaiting::headerData;
            offset = boxEnd;
            continue;
        }
        offset = boxEnd;
        if (isType(*box, "mdat")) {
            sawData = true;
            awaiting = Awaiting::nothing;
        } else if (awaiting != Awaiting::nothing) {
            break;  // an index followed by something other than its data
        }
        wholeEnd = offset;
    }
    return wholeEnd;
}

std::expected<int64_t, std::string> cutBackToWholeFragments(int fd) {
    struct stat file {};
    if (::fstat(fd, &file) != 0) return std::unexpected(std::string(std::strerror(errno)));
    const std::optional<int64_t> whole = wholeFragmentsEnd(fd);
    if (!whole || *whole >= file.st_size) return 0;
    if (::ftruncate(fd, off_t(*whole)) != 0) return std::unexpected(std::string(std::strerror(errno)));
    return int64_t(file.st_size) - *whole;
}

std::optional<ReadableMovie> readableFragmentedMovie(int fd) {
    struct stat file {};
    if (::fstat(fd, &file) != 0) return std::nullopt;
    const int64_t fileSize = file.st_size;
    const std::optional<BoxHeader> type = readBoxHeader(fd, 0, fileSize);
    if (!type || !isType(*type, "ftyp") || type->size > fileSize) return std::nullopt;
    // Up to the movie's header: a writer of fragments puts it right after the type box, with the first
    // fragment's data after it; a movie in one piece has its data first, or a header without mvex.
    for (int64_t offset = type->size;;) {
        const std::optional<BoxHeader> box = offset < fileSize ? readBoxHeader(fd, offset, fileSize) : std::nullopt;
        if (box && isType(*box, "mdat")) return std::nullopt;
        if (!box || box->size > fileSize - offset) {
            // The file ends, or breaks off, before the header is whole: nothing in it plays yet.
            return ReadableMovie{offset, false};
        }
        if (isType(*box, "moov")) {
            if (!holdsChild(fd, *box, offset, "mvex")) return std::nullopt;
            const std::optional<int64_t> end = wholeFragmentsEnd(fd);
            if (!end) return std::nullopt;
            return ReadableMovie{*end, *end > offset};
        }
        if (isType(*box, "moof")) return std::nullopt;
        offset += box->size;  // free space and the like
    }
}

}  // namespace tavix::media
