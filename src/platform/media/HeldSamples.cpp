#include "platform/media/HeldSamples.h"

#include "platform/media/AvHandles.h"
#include "platform/media/Demuxer.h"
#include "platform/media/WholeFragmentsInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>

extern "C" {
#include <libavformat/avformat.h>
}

namespace tavix::media {
namespace {

// Whether the stream of the open file has a sample: in the index the movie reader made as it opened the file
// (the samples of the movie's header and of the fragments it read), else in a packet of the stream read from
// the file, the other streams' data skipped.
bool streamHoldsSamples(Demuxer& demuxer, int index) {
    if (avformat_index_get_entries_count(demuxer.stream(index)) > 0) return true;
    for (int other = 0; other < demuxer.streamCount(); ++other)
        if (other != index) demuxer.discardStream(other);
    const PacketPtr packet = makePacket();
    while (true) {
        const std::expected<bool, MediaError> read = demuxer.readPacket(packet.get());
        if (!read || !*read) return false;
        if (packet->stream_index == index) return true;
    }
}

// The size a box header at `offset` states (with its 64-bit form), or nothing when the header is not whole.
std::optional<uint64_t> boxSizeAt(int fd, int64_t offset, int64_t fileSize, char type[4]) {
    unsigned char bytes[16];
    if (fileSize - offset < 8 || ::pread(fd, bytes, 8, off_t(offset)) != 8) return std::nullopt;
    std::memcpy(type, bytes + 4, 4);
    const uint64_t size = uint64_t(bytes[0]) << 24 | uint64_t(bytes[1]) << 16 | uint64_t(bytes[2]) << 8 | bytes[3];
    if (size == 0) return uint64_t(fileSize - offset);  // to the end of the file
    if (size != 1) return size;
    if (fileSize - offset < 16 || ::pread(fd, bytes + 8, 8, off_t(offset + 8)) != 8) return std::nullopt;
    uint64_t large = 0;
    for (int i = 8; i < 16; ++i) large = large << 8 | bytes[i];
    return large;
}

// A file that begins with a whole type box and has no whole box after it.
bool isTypeBoxAlone(const std::filesystem::path& file, int64_t fileSize) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char type[4] = {};
    bool alone = false;
    const std::optional<uint64_t> typeBox = boxSizeAt(fd, 0, fileSize, type);
    if (typeBox && std::memcmp(type, "ftyp", 4) == 0 && *typeBox >= 8 && *typeBox <= uint64_t(fileSize)) {
        const std::optional<uint64_t> next = boxSizeAt(fd, int64_t(*typeBox), fileSize, type);
        alone = !next || *next < 8 || *next > uint64_t(fileSize) - *typeBox;
    }
    ::close(fd);
    return alone;
}

}  // namespace

bool trackHoldsSamples(const std::filesystem::path& file, TrackKind kind) {
    auto demuxer = Demuxer::open(file);
    if (!demuxer) return false;
    const int index = demuxer->findStream(kind);
    return index >= 0 && streamHoldsSamples(*demuxer, index);
}

bool holdsNoSamples(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (info.st_size == 0) return true;
    auto demuxer = Demuxer::open(file);
    if (demuxer) {
        // Any packet at all is a sample of some track.
        for (int i = 0; i < demuxer->streamCount(); ++i)
            if (avformat_index_get_entries_count(demuxer->stream(i)) > 0) return false;
        const PacketPtr packet = makePacket();
        const std::expected<bool, MediaError> read = demuxer->readPacket(packet.get());
        return read && !*read;
    }
    // A movie written in fragments none of which is whole holds nothing for any reader.
    if (demuxer.error().code == kNothingWholeCode) return true;
    return isTypeBoxAlone(file, info.st_size);
}

}  // namespace tavix::media
