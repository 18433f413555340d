#include "platform/media/MovieIndex.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string_view>

namespace tavix::media {
namespace {

// No header or fragment index of a movie is this large; one that says so is not read into memory.
constexpr int64_t kLargestIndexBytes = int64_t(256) << 20;

using Failure = std::unexpected<MovieIndexError>;

uint32_t be32(const unsigned char* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

uint64_t be64(const unsigned char* bytes) { return uint64_t(be32(bytes)) << 32 | be32(bytes + 4); }

// The bytes of the file through its descriptor; a short read is the file's end, an error is an error.
class File {
public:
    explicit File(int fd) : fd_(fd) {}
    int64_t size() const { return size_; }
    bool stat() {
        struct stat info {};
        if (::fstat(fd_, &info) != 0) return false;
        size_ = info.st_size;
        return true;
    }
    // Reads count bytes at offset; false when the file ended first, the error when it could not be read.
    std::expected<bool, MovieIndexError> read(int64_t offset, void* into, int64_t count) const {
        auto* bytes = static_cast<unsigned char*>(into);
        while (count > 0) {
            const ssize_t got = ::pread(fd_, bytes, size_t(count), off_t(offset));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return Failure(MovieIndexError::unreadable);
            if (got == 0) return false;
            bytes += got;
            offset += got;
            count -= got;
        }
        return true;
    }

private:
    int fd_;
    int64_t size_ = 0;
};

// A box of the file: where it lies and what it is.
struct Box {
    char type[4] = {};
    int64_t offset = 0;
    int64_t size = 0;         // of the whole box, its header included
    int64_t headerBytes = 8;  // 16 with a 64-bit size
    int64_t end() const { return offset + size; }
    int64_t bodyOffset() const { return offset + headerBytes; }
    bool is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
};

// The box at `offset` when its header is whole, it states a sensible size and it ends within the file.
std::expected<std::optional<Box>, MovieIndexError> boxAt(const File& file, int64_t offset) {
    unsigned char bytes[16];
    if (file.size() - offset < 8) return std::nullopt;
    auto read = file.read(offset, bytes, 8);
    if (!read) return Failure(read.error());
    if (!*read) return std::nullopt;
    Box box;
    box.offset = offset;
    std::memcpy(box.type, bytes + 4, 4);
    const uint32_t size = be32(bytes);
    if (size == 1) {  // a 64-bit size follows the type
        if (file.size() - offset < 16) return std::nullopt;
        read = file.read(offset + 8, bytes + 8, 8);
        if (!read) return Failure(read.error());
        if (!*read) return std::nullopt;
        const uint64_t large = be64(bytes + 8);
        if (large > uint64_t(std::numeric_limits<int64_t>::max())) return std::nullopt;
        box.size = int64_t(large);
        box.headerBytes = 16;
    } else if (size == 0) {  // to the end of the file
        box.size = file.size() - offset;
    } else {
        box.size = size;
    }
    if (box.size < box.headerBytes || box.size > file.size() - offset) return std::nullopt;
    return box;
}

// The body of a box read into memory, walked with bounds checked: a read past its end fails the walk.
class Bytes {
public:
    Bytes() = default;
    Bytes(const unsigned char* data, size_t size) : data_(data), size_(size) {}
    size_t size() const { return size_; }
    bool has(size_t offset, size_t count) const { return offset <= size_ && count <= size_ - offset; }
    uint8_t u8(size_t offset) const { return data_[offset]; }
    uint32_t u32(size_t offset) const { return be32(data_ + offset); }
    uint64_t u64(size_t offset) const { return be64(data_ + offset); }
    std::string_view text(size_t offset, size_t count) const {
        return {reinterpret_cast<const char*>(data_ + offset), count};
    }
    Bytes from(size_t offset, size_t count) const { return {data_ + offset, count}; }

private:
    const unsigned char* data_ = nullptr;
    size_t size_ = 0;
};

// The child boxes of a body, in order; false when one of them does not fit in it.
template <class Visit>
bool forEachChild(Bytes body, Visit visit) {
    for (size_t offset = 0; offset < body.size();) {
        if (!body.has(offset, 8)) return false;
        uint64_t size = body.u32(offset);
        size_t header = 8;
        if (size == 1) {
            if (!body.has(offset, 16)) return false;
            size = body.u64(offset + 8);
            header = 16;
        } else if (size == 0) {
            size = body.size() - offset;
        }
        if (size < header || size > body.size() - offset) return false;
        if (!visit(body.text(offset + 4, 4), body.from(offset + header, size_t(size) - header))) return false;
        offset += size_t(size);
    }
    return true;
}

bool addTo(int64_t& total, uint64_t amount) {
    if (amount > uint64_t(std::numeric_limits<int64_t>::max())) return false;
    return !__builtin_add_overflow(total, int64_t(amount), &total);
}

// The sample tables of a track in the movie's header.
struct SampleTables {
    std::vector<std::pair<uint32_t, uint32_t>> timeToSample;  // sample count, duration in ticks
    uint32_t constantSize = 0;
    std::vector<uint32_t> sizes;  // when constantSize is 0
    uint64_t sampleCount = 0;
    bool sizesRead = false;
    std::vector<std::pair<uint32_t, uint32_t>> sampleToChunk;  // first chunk (from 1), samples per chunk
    std::vector<uint64_t> chunkOffsets;
    bool chunksRead = false;
    bool timesRead = false;
};

bool readTimeToSample(Bytes body, SampleTables& tables) {
    if (!body.has(0, 8)) return false;
    const uint32_t count = body.u32(4);
    if (!body.has(8, uint64_t(count) * 8)) return false;
    for (uint32_t i = 0; i < count; ++i) tables.timeToSample.emplace_back(body.u32(8 + 8 * i), body.u32(12 + 8 * i));
    tables.timesRead = true;
    return true;
}

bool readSampleSizes(Bytes body, SampleTables& tables) {
    if (!body.has(0, 12)) return false;
    tables.constantSize = body.u32(4);
    tables.sampleCount = body.u32(8);
    if (tables.constantSize == 0) {
        if (!body.has(12, tables.sampleCount * 4)) return false;
        tables.sizes.reserve(size_t(tables.sampleCount));
        for (uint64_t i = 0; i < tables.sampleCount; ++i) tables.sizes.push_back(body.u32(size_t(12 + 4 * i)));
    }
    tables.sizesRead = true;
    return true;
}

bool readSampleToChunk(Bytes body, SampleTables& tables) {
    if (!body.has(0, 8)) return false;
    const uint32_t count = body.u32(4);
    if (!body.has(8, uint64_t(count) * 12)) return false;
    for (uint32_t i = 0; i < count; ++i) tables.sampleToChunk.emplace_back(body.u32(8 + 12 * i), body.u32(12 + 12 * i));
    return true;
}

bool readChunkOffsets(Bytes body, SampleTables& tables, bool wide) {
    if (!body.has(0, 8)) return false;
    const uint32_t count = body.u32(4);
    const uint64_t entry = wide ? 8 : 4;
    if (!body.has(8, count * entry)) return false;
    for (uint32_t i = 0; i < count; ++i)
        tables.chunkOffsets.push_back(wide ? body.u64(size_t(8 + 8 * i)) : body.u32(size_t(8 + 4 * i)));
    tables.chunksRead = true;
    return true;
}

// A track as the movie's header describes it, with the samples of the header's own index.
struct HeaderTrack {
    IndexedTrack track;
    SampleTables tables;
    uint32_t defaultDuration = 0;  // of its samples in fragments (trex)
    uint32_t defaultSize = 0;
};

// The movie's header: its tracks and whether it announces fragments.
struct Header {
    std::vector<HeaderTrack> tracks;
    bool fragmented = false;
};

bool readTrack(Bytes trak, HeaderTrack& out) {
    bool ok = forEachChild(trak, [&](std::string_view type, Bytes body) {
        if (type == "tkhd") {
            const bool wide = body.has(0, 1) && body.u8(0) == 1;
            if (!body.has(wide ? 20 : 12, 4)) return false;
            out.track.id = body.u32(wide ? 20 : 12);
            return true;
        }
        if (type != "mdia") return true;
        return forEachChild(body, [&](std::string_view type, Bytes body) {
            if (type == "mdhd") {
                const bool wide = body.has(0, 1) && body.u8(0) == 1;
                if (!body.has(wide ? 20 : 12, 4)) return false;
                out.track.timescale = body.u32(wide ? 20 : 12);
                return true;
            }
            if (type == "hdlr") {
                if (!body.has(8, 4)) return false;
                const uint32_t handler = body.u32(8);
                if (handler == be32(reinterpret_cast<const unsigned char*>("vide"))) out.track.kind = TrackKind::video;
                if (handler == be32(reinterpret_cast<const unsigned char*>("soun"))) out.track.kind = TrackKind::audio;
                return true;
            }
            if (type != "minf") return true;
            return forEachChild(body, [&](std::string_view type, Bytes body) {
                if (type != "stbl") return true;
                return forEachChild(body, [&](std::string_view type, Bytes body) {
                    if (type == "stts") return readTimeToSample(body, out.tables);
                    if (type == "stsz") return readSampleSizes(body, out.tables);
                    if (type == "stz2") return false;  // compact sizes: not read here
                    if (type == "stsc") return readSampleToChunk(body, out.tables);
                    if (type == "stco") return readChunkOffsets(body, out.tables, false);
                    if (type == "co64") return readChunkOffsets(body, out.tables, true);
                    return true;
                });
            });
        });
    });
    return ok;
}

// Reads the header's boxes; false when one of them does not fit.
bool readHeader(Bytes moov, Header& header) {
    return forEachChild(moov, [&](std::string_view type, Bytes body) {
        if (type == "trak") {
            HeaderTrack track;
            if (!readTrack(body, track)) return false;
            header.tracks.push_back(std::move(track));
            return true;
        }
        if (type != "mvex") return true;
        header.fragmented = true;
        return forEachChild(body, [&](std::string_view type, Bytes body) {
            if (type != "trex") return true;
            if (!body.has(0, 20)) return false;
            for (HeaderTrack& track : header.tracks)
                if (track.track.id == body.u32(4)) {
                    track.defaultDuration = body.u32(12);
                    track.defaultSize = body.u32(16);
                }
            return true;
        });
    });
}

// Where samples may lie: [begin, end) of the file.
struct Room {
    int64_t begin = 0;
    int64_t end = 0;
    bool holds(int64_t start, int64_t bytes) const { return start >= begin && start <= end && bytes <= end - start; }
};

// A track's samples while the index is walked: its state after the part accepted so far.
struct TrackRun {
    IndexedTrack track;
    uint32_t defaultDuration = 0;
    uint32_t defaultSize = 0;
    std::optional<int64_t> lastSampleTicks;  // the decode time of the last sample so far

    // Appends `count` samples of `duration` ticks each at the track's end; false when their times cannot be
    // counted.
    bool append(uint64_t count, uint32_t duration) {
        if (count == 0) return true;
        uint64_t before = 0;  // ticks from the first of them to the last
        if (__builtin_mul_overflow(count - 1, uint64_t(duration), &before)) return false;
        if (!lastSampleTicks) track.firstTicks = track.endTicks;
        int64_t last = track.endTicks;
        if (!addTo(last, before)) return false;
        lastSampleTicks = last;
        track.samples += count;
        track.endTicks = last;
        return addTo(track.endTicks, duration);
    }
};

// The samples the header's own index names: their times counted into `run`; false when its tables disagree,
// a time cannot be counted, or a sample lies outside `room` (when given).
bool takeHeaderSamples(const SampleTables& tables, TrackRun& run, const std::optional<Room>& room) {
    if (!tables.sizesRead || tables.sampleCount == 0) return true;
    if (!tables.timesRead || !tables.chunksRead || tables.sampleToChunk.empty() ||
        tables.sampleToChunk.front().first != 1)
        return false;
    uint64_t timed = 0;
    for (const auto& [count, duration] : tables.timeToSample) {
        timed += count;
        if (timed > tables.sampleCount || !run.append(count, duration)) return false;
    }
    if (timed != tables.sampleCount) return false;
    // Chunk by chunk: the samples of a chunk lie one after the other from its offset.
    uint64_t sample = 0;
    for (size_t entry = 0; entry < tables.sampleToChunk.size(); ++entry) {
        const auto [firstChunk, perChunk] = tables.sampleToChunk[entry];
        const uint64_t lastChunk = entry + 1 < tables.sampleToChunk.size()
                                       ? uint64_t(tables.sampleToChunk[entry + 1].first) - 1
                                       : tables.chunkOffsets.size();
        if (firstChunk == 0 || lastChunk < firstChunk - 1 || lastChunk > tables.chunkOffsets.size()) return false;
        for (uint64_t chunk = firstChunk; chunk <= lastChunk; ++chunk) {
            if (perChunk > tables.sampleCount - sample) return false;
            int64_t bytes = 0;
            if (tables.constantSize) {
                uint64_t all = 0;
                if (__builtin_mul_overflow(uint64_t(perChunk), uint64_t(tables.constantSize), &all) ||
                    !addTo(bytes, all))
                    return false;
                sample += perChunk;
            } else {
                for (uint32_t i = 0; i < perChunk; ++i)
                    if (!addTo(bytes, tables.sizes[size_t(sample++)])) return false;
            }
            const uint64_t offset = tables.chunkOffsets[size_t(chunk - 1)];
            if (room && (offset > uint64_t(room->end) || !room->holds(int64_t(offset), bytes))) return false;
        }
    }
    return sample == tables.sampleCount;
}

// One movie fragment's index (moof), checked against the data after it (`data`, the mdat's body) and taken
// into `runs`; false when it is not whole.
bool takeFragment(Bytes moof, int64_t moofOffset, const Room& data, std::vector<TrackRun>& runs) {
    int64_t implicitOffset = moofOffset;  // where data continues when nothing says where it is
    return forEachChild(moof, [&](std::string_view type, Bytes traf) {
        if (type != "traf") return true;
        TrackRun* run = nullptr;
        int64_t base = 0;
        uint32_t defaultDuration = 0, defaultSize = 0;
        std::optional<int64_t> decodeTime;
        bool headed = false;
        return forEachChild(traf, [&](std::string_view type, Bytes body) {
            if (type == "tfhd") {
                if (!body.has(0, 8)) return false;
                const uint32_t flags = body.u32(0) & 0xffffff;
                for (TrackRun& candidate : runs)
                    if (candidate.track.id == body.u32(4)) run = &candidate;
                if (!run) return false;  // a track the header does not have
                size_t at = 8;
                const auto field = [&](size_t bytes) -> std::optional<uint64_t> {
                    if (!body.has(at, bytes)) return std::nullopt;
                    const uint64_t value = bytes == 8 ? body.u64(at) : body.u32(at);
                    at += bytes;
                    return value;
                };
                base = (flags & 0x020000) ? moofOffset : implicitOffset;
                if (flags & 0x1) {
                    const auto explicitBase = field(8);
                    if (!explicitBase || *explicitBase > uint64_t(std::numeric_limits<int64_t>::max())) return false;
                    base = int64_t(*explicitBase);
                }
                if ((flags & 0x2) && !field(4)) return false;
                defaultDuration = run->defaultDuration;
                defaultSize = run->defaultSize;
                if (flags & 0x8) {
                    const auto value = field(4);
                    if (!value) return false;
                    defaultDuration = uint32_t(*value);
                }
                if (flags & 0x10) {
                    const auto value = field(4);
                    if (!value) return false;
                    defaultSize = uint32_t(*value);
                }
                headed = true;
                return true;
            }
            if (type == "tfdt") {
                if (!headed || !body.has(0, 4)) return false;
                const bool wide = body.u8(0) == 1;
                if (!body.has(4, wide ? 8 : 4)) return false;
                // Read as readers read it: a signed count of ticks.
                decodeTime = wide ? int64_t(body.u64(4)) : int64_t(body.u32(4));
                // Decode times go forward: a fragment that starts before the last sample ahead of it (or before
                // the movie's start) would be played from the wrong place.
                if (*decodeTime < 0 || (run->lastSampleTicks && *decodeTime <= *run->lastSampleTicks)) return false;
                run->track.endTicks = *decodeTime;
                return true;
            }
            if (type != "trun") return true;
            if (!headed || !body.has(0, 8)) return false;
            const uint32_t flags = body.u32(0) & 0xffffff;
            const uint32_t count = body.u32(4);
            size_t at = 8;
            int64_t start = base;
            if (flags & 0x1) {
                if (!body.has(at, 4)) return false;
                if (__builtin_add_overflow(base, int64_t(int32_t(body.u32(at))), &start)) return false;
                at += 4;
            }
            if (flags & 0x4) at += 4;
            const size_t entryBytes =
                4 * (((flags & 0x100) != 0) + ((flags & 0x200) != 0) + ((flags & 0x400) != 0) + ((flags & 0x800) != 0));
            if (!body.has(at, uint64_t(count) * entryBytes)) return false;
            int64_t bytes = 0;
            if (!(flags & 0x300)) {  // every sample of the run as the defaults have it
                uint64_t all = 0;
                if (__builtin_mul_overflow(uint64_t(count), uint64_t(defaultSize), &all) || !addTo(bytes, all) ||
                    !run->append(count, defaultDuration))
                    return false;
            }
            for (uint32_t i = 0; (flags & 0x300) && i < count; ++i, at += entryBytes) {
                size_t field = at;
                uint32_t duration = defaultDuration, size = defaultSize;
                if (flags & 0x100) duration = body.u32(field), field += 4;
                if (flags & 0x200) size = body.u32(field);
                if (!run->append(1, duration) || !addTo(bytes, size)) return false;
            }
            if (bytes > 0 && !data.holds(start, bytes)) return false;
            implicitOffset = start + bytes;
            return true;
        });
    });
}

std::expected<std::vector<unsigned char>, MovieIndexError> readBody(const File& file, const Box& box) {
    const int64_t bytes = box.size - box.headerBytes;
    if (bytes > kLargestIndexBytes) return Failure(MovieIndexError::unreadable);
    std::vector<unsigned char> body(size_t(bytes) + 1);  // never empty, so that data() points somewhere
    auto read = file.read(box.bodyOffset(), body.data(), bytes);
    if (!read) return Failure(read.error());
    if (!*read) return Failure(MovieIndexError::unreadable);  // shortened meanwhile
    body.pop_back();
    return body;
}

std::vector<TrackRun> runsOf(const Header& header) {
    std::vector<TrackRun> runs;
    for (const HeaderTrack& track : header.tracks)
        runs.push_back({IndexedTrack{track.track.id, track.track.kind, track.track.timescale}, track.defaultDuration,
                        track.defaultSize, std::nullopt});
    return runs;
}

std::vector<IndexedTrack> tracksOf(const std::vector<TrackRun>& runs) {
    std::vector<IndexedTrack> tracks;
    for (const TrackRun& run : runs) tracks.push_back(run.track);
    return tracks;
}

}  // namespace

std::optional<double> IndexedTrack::seconds() const {
    if (samples == 0 || timescale == 0) return std::nullopt;
    return double(endTicks - firstTicks) / timescale;
}

const IndexedTrack* MovieIndex::firstTrack(TrackKind wanted) const {
    for (const IndexedTrack& track : tracks)
        if (track.kind == wanted) return &track;
    return nullptr;
}

bool MovieIndex::holdsSamples() const {
    for (const IndexedTrack& track : tracks)
        if (track.samples > 0) return true;
    return false;
}

std::expected<MovieIndex, MovieIndexError> readMovieIndex(int fd) {
    File file(fd);
    if (!file.stat()) return Failure(MovieIndexError::unreadable);
    // A file cut inside its first box header is a movie that was not begun: nothing in it plays.
    if (file.size() < 8) return MovieIndex{true, 0, {}};
    unsigned char type[8];
    if (auto read = file.read(0, type, 8); !read || !*read) return Failure(MovieIndexError::unreadable);
    if (std::memcmp(type + 4, "ftyp", 4) != 0) return Failure(MovieIndexError::notAMovie);
    auto first = boxAt(file, 0);
    if (!first) return Failure(first.error());
    if (!*first) return MovieIndex{true, 0, {}};  // the type box breaks off

    // Up to the movie's header: a writer of fragments puts it right after the type box, with the first fragment's
    // data after it; a movie in one piece may have its data first.
    int64_t wholeEnd = (*first)->end();  // after the last box, or fragment, that is whole
    std::optional<Box> moov;
    bool dataFirst = false;
    for (int64_t offset = wholeEnd; !moov;) {
        auto box = boxAt(file, offset);
        if (!box) return Failure(box.error());
        if (!*box) {
            // The file ends, or breaks off, before a whole header: a movie in one piece whose writer stopped before
            // its header (written after the data) holds nothing a reader plays, nor does one of fragments yet.
            if (dataFirst) return MovieIndex{false, file.size(), {}};
            return MovieIndex{true, wholeEnd, {}};
        }
        if ((*box)->is("moof")) return Failure(MovieIndexError::notAMovie);
        if ((*box)->is("moov")) moov = **box;
        dataFirst |= (*box)->is("mdat");
        offset = (*box)->end();
        if (!moov) wholeEnd = offset;
    }
    auto moovBody = readBody(file, *moov);
    if (!moovBody) return Failure(moovBody.error());
    const Bytes moovBytes(moovBody->data(), moovBody->size());
    Header header;
    const bool headerRead = readHeader(moovBytes, header);
    // Whether it announces fragments, also when one of its tracks could not be read.
    forEachChild(moovBytes, [&](std::string_view type, Bytes) {
        header.fragmented |= type == "mvex";
        return true;
    });
    std::vector<TrackRun> runs = runsOf(header);

    if (!header.fragmented) {
        // A movie in one piece is read as it is, once its tables agree.
        if (!headerRead) return Failure(MovieIndexError::notAMovie);
        for (size_t i = 0; i < runs.size(); ++i)
            if (!takeHeaderSamples(header.tracks[i].tables, runs[i], std::nullopt))
                return Failure(MovieIndexError::notAMovie);
        return MovieIndex{false, file.size(), tracksOf(runs)};
    }
    const auto nothingWhole = [&] { return MovieIndex{true, wholeEnd, tracksOf(runsOf(header))}; };
    if (!headerRead) return nothingWhole();

    // The header's own samples (the first fragment's) lie in the data right after it.
    int64_t offset = moov->end();
    bool headerHoldsSamples = false;
    for (const HeaderTrack& track : header.tracks) headerHoldsSamples |= track.tables.sampleCount > 0;
    if (headerHoldsSamples) {
        auto data = boxAt(file, offset);
        if (!data) return Failure(data.error());
        if (!*data || !(*data)->is("mdat")) return nothingWhole();
        const Room room{(*data)->bodyOffset(), (*data)->end()};
        for (size_t i = 0; i < runs.size(); ++i)
            if (!takeHeaderSamples(header.tracks[i].tables, runs[i], room)) return nothingWhole();
        offset = (*data)->end();
    }
    wholeEnd = offset;

    // Then each fragment with its data, as long as they are whole.
    while (offset < file.size()) {
        auto box = boxAt(file, offset);
        if (!box) return Failure(box.error());
        if (!*box) break;
        if ((*box)->is("moof")) {
            auto data = boxAt(file, (*box)->end());
            if (!data) return Failure(data.error());
            if (!*data || !(*data)->is("mdat")) break;
            auto index = readBody(file, **box);
            if (!index) return Failure(index.error());
            std::vector<TrackRun> taken = runs;
            if (!takeFragment(Bytes(index->data(), index->size()), (*box)->offset,
                              Room{(*data)->bodyOffset(), (*data)->end()}, taken))
                break;
            runs = std::move(taken);
            offset = (*data)->end();
        } else {
            offset = (*box)->end();  // data without an index, the closing index of fragments, free space
        }
        wholeEnd = offset;
    }
    return MovieIndex{true, wholeEnd, tracksOf(runs)};
}

}  // namespace tavix::media
