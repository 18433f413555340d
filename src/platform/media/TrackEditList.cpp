/*
 * Edits an MP4 file's edit list in place and reads an audio track's encoder priming. startSoundAt
 * reads the top-level moov box into memory and walks down to the track's mdhd and elst. It
 * rewrites the list only when it has exactly two entries: an empty edit (media time -1), then one
 * starting at media time 0. It then writes the box back at its old offset. The box keeps its size,
 * so no other offset in the file moves. primingSeconds takes the priming from the first audio
 * packet's negative pts.
 */
#include "platform/media/TrackEditList.h"

#include "platform/media/Demuxer.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace tavix::media {
namespace {

using Bytes = std::vector<unsigned char>;

// Big-endian: the bytes 00 00 01 00 with size 4 give 256.
uint64_t readBig(const Bytes& b, size_t at, int size) {
    uint64_t v = 0;
    for (int i = 0; i < size; ++i) v = (v << 8) | b[at + size_t(i)];
    return v;
}

// Fills from the last byte backwards; any bits above size bytes are dropped.
void writeBig(Bytes& b, size_t at, int size, uint64_t v) {
    for (int i = size - 1; i >= 0; --i, v >>= 8) b[at + size_t(i)] = static_cast<unsigned char>(v & 0xff);
}

// A box inside a buffer: where its payload starts and ends.
struct Box {
    size_t payload = 0;
    size_t end = 0;
};

// The n-th child box of the given type within [from, to).
std::optional<Box> findChild(const Bytes& b, size_t from, size_t to, std::string_view type, int n = 0) {
    for (size_t at = from; at + 8 <= to;) {
        uint64_t size = readBig(b, at, 4);
        size_t header = 8;
        // A size of 1 means a 64-bit size follows the type, and a size of 0 means the box runs to
        // the end of the range.
        if (size == 1 && at + 16 <= to) {
            size = readBig(b, at + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = to - at;
        }
        // A size below the header length or past the range ends the search. This also keeps at
        // from standing still on a zero size.
        if (size < header || size > to - at) return std::nullopt;
        // n counts down only on boxes of the wanted type, so n = 1 finds the second one.
        if (std::string_view(reinterpret_cast<const char*>(&b[at + 4]), 4) == type && n-- == 0)
            return Box{at + header, at + size_t(size)};
        at += size_t(size);
    }
    return std::nullopt;
}

// The time scale of an mvhd or mdhd box (same layout up to it).
std::optional<uint32_t> timeScale(const Bytes& b, const Box& box) {
    // Version 1 has 64-bit creation and modification times, so the time scale sits 16 bytes after
    // the version and flags instead of 8.
    const bool wide = b[box.payload] == 1;
    const size_t at = box.payload + 4 + (wide ? 16 : 8);
    if (at + 4 > box.end) return std::nullopt;
    return static_cast<uint32_t>(readBig(b, at, 4));
}

MediaError fileError(const std::filesystem::path& file, const char* what) {
    return MediaError{std::string(what) + " " + file.string()};
}

// The top-level moov box of the file: its offset and its bytes.
std::expected<std::pair<uint64_t, Bytes>, MediaError> readMovieBox(std::fstream& in,
                                                                   const std::filesystem::path& file) {
    const uint64_t fileSize = std::filesystem::file_size(file);
    for (uint64_t at = 0; at + 8 <= fileSize;) {
        Bytes header(16);
        in.seekg(std::streamoff(at));
        in.read(reinterpret_cast<char*>(header.data()), 16);
        // A 16-byte read can run past the end when the last box is shorter; clearing the stream's
        // state lets the next seek and read work.
        in.clear();
        uint64_t size = readBig(header, 0, 4);
        if (size == 1) size = readBig(header, 8, 8);
        if (size == 0) size = fileSize - at;
        if (size < 8 || size > fileSize - at) break;
        if (std::string_view(reinterpret_cast<const char*>(&header[4]), 4) == "moov") {
            Bytes movie(static_cast<size_t>(size));
            in.seekg(std::streamoff(at));
            if (!in.read(reinterpret_cast<char*>(movie.data()), std::streamsize(size)))
                return std::unexpected(fileError(file, "cannot read the movie box of"));
            return std::pair{at, std::move(movie)};
        }
        at += size;
    }
    return std::unexpected(fileError(file, "no movie box in"));
}

}  // namespace

std::expected<void, MediaError> startSoundAt(const std::filesystem::path& file, int trackIndex,
                                             double soundStartSeconds, double primingSeconds) {
    std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
    if (!io) return std::unexpected(fileError(file, "cannot open"));
    auto read = readMovieBox(io, file);
    if (!read) return std::unexpected(read.error());
    auto& [offset, b] = *read;
    // The buffer starts with the moov box itself, so moov is found again inside it to get its
    // payload bounds.
    const auto movie = findChild(b, 0, b.size(), "moov");
    const auto header = movie ? findChild(b, movie->payload, movie->end, "mvhd") : std::nullopt;
    const auto track = movie ? findChild(b, movie->payload, movie->end, "trak", trackIndex) : std::nullopt;
    const auto media = track ? findChild(b, track->payload, track->end, "mdia") : std::nullopt;
    const auto mediaHeader = media ? findChild(b, media->payload, media->end, "mdhd") : std::nullopt;
    if (!header || !mediaHeader) return std::unexpected(fileError(file, "no such track in"));
    const auto edits = findChild(b, track->payload, track->end, "edts");
    const auto list = edits ? findChild(b, edits->payload, edits->end, "elst") : std::nullopt;
    // A track without an edit list is left alone and counts as success.
    if (!list || list->payload + 8 > list->end) return {};

    const int width = b[list->payload] == 1 ? 8 : 4;  // version 1 has 64-bit durations and times
    const size_t entrySize = size_t(width) * 2 + 4;
    const size_t first = list->payload + 8;
    // The entry count is at payload + 4. Each entry holds a duration, a media time and a 4-byte
    // rate, so a version 0 entry takes 12 bytes.
    if (readBig(b, list->payload + 4, 4) != 2 || first + 2 * entrySize > list->end) return {};
    auto mediaTime = [&](size_t entry) {
        const uint64_t raw = readBig(b, first + entry * entrySize + size_t(width), width);
        // A 32-bit media time is signed, so 0xFFFFFFFF reads as -1.
        return width == 8 ? int64_t(raw) : int64_t(int32_t(uint32_t(raw)));
    };
    if (mediaTime(0) != -1 || mediaTime(1) != 0) return {};

    const auto movieScale = timeScale(b, *header), mediaScale = timeScale(b, *mediaHeader);
    if (!movieScale || !mediaScale || *mediaScale == 0) return std::unexpected(fileError(file, "bad time scale in"));
    // The two edits together keep their length in movie time. At movie scale 1000, an empty 500
    // plus a media 9500 gives a total of 10000. A start of 0.8 s then writes 800 and 9200.
    const uint64_t total = readBig(b, first, width) + readBig(b, first + entrySize, width);
    const auto empty = static_cast<uint64_t>(std::llround(soundStartSeconds * *movieScale));
    // A start later than the whole length leaves the file unchanged.
    if (empty > total) return {};
    writeBig(b, first, width, empty);
    writeBig(b, first + entrySize, width, total - empty);
    // The second edit's media start skips the priming, counted in the media time scale: 1024
    // samples at 48000 Hz is about 0.0213 s, which writes 1024.
    writeBig(b, first + entrySize + size_t(width), width, uint64_t(std::llround(primingSeconds * *mediaScale)));

    // The edited box is written back at its original offset, which it fits because its size is
    // unchanged.
    io.seekp(std::streamoff(offset));
    if (!io.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size())) || !io.flush())
        return std::unexpected(fileError(file, "cannot write"));
    return {};
}

std::expected<double, MediaError> primingSeconds(const std::filesystem::path& file) {
    auto demuxer = Demuxer::open(file);
    if (!demuxer) return std::unexpected(demuxer.error());
    const int index = demuxer->findStream(TrackKind::audio);
    // A file without audio has no priming.
    if (index < 0) return 0.0;
    PacketPtr packet = makePacket();
    while (true) {
        auto more = demuxer->readPacket(packet.get());
        if (!more) return std::unexpected(more.error());
        if (!*more) return 0.0;
        if (packet->stream_index != index) continue;
        // Only the first audio packet decides. A pts of -1024 in time base 1/48000 gives about
        // 0.0213 s, and a pts at or above 0 means no priming.
        if (packet->pts == AV_NOPTS_VALUE || packet->pts >= 0) return 0.0;
        return -toSeconds(packet->pts, demuxer->stream(index)->time_base);
    }
}

}  // namespace tavix::media
