// The index of a movie file (MP4, MOV, M4A) read from its boxes alone, without decoding a sample: for each track,
// how many samples the part that readers read holds and when they play; for a movie written in fragments, how far
// that part reaches. A fragment counts only when it is whole: its index (moof) and the data after it (mdat) are in
// the file, every sample it names lies inside that data, and its decode time does not go back before the samples
// ahead of it. The movie's header counts the same way when it indexes the first fragment's samples, as a writer of
// fragments on request makes it. What readers take of a file is this part, so what they accept is what decodes.
// Thread: any; reads through the caller's descriptor: a few reads of box headers and indexes (and, for a movie in
// one piece, its sample tables).
#pragma once

#include "platform/media/TrackKind.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

namespace tavix::media {

// A track as the readable part of its movie indexes it.
struct IndexedTrack {
    uint32_t id = 0;
    std::optional<TrackKind> kind;  // none: neither picture nor sound
    uint32_t timescale = 0;         // ticks a second
    uint64_t samples = 0;           // in the part that readers read
    int64_t firstTicks = 0;         // the decode time of the first of them
    int64_t endTicks = 0;           // the decode time that follows the last of them

    // How long those samples play; nothing without a sample or a time scale.
    std::optional<double> seconds() const;
};

struct MovieIndex {
    bool fragmented = false;           // the header announces movie fragments, or is not whole yet
    int64_t readableEnd = 0;           // readers read the file up to here (the file's size for a movie in one piece)
    std::vector<IndexedTrack> tracks;  // in the header's order; none when the header is not whole

    // The first track of the kind, or null.
    const IndexedTrack* firstTrack(TrackKind kind) const;
    bool holdsSamples() const;
};

enum class MovieIndexError {
    unreadable,  // the file cannot be read now (an I/O error)
    notAMovie,   // no type box first, or boxes this index does not read: readers take the file as it is
};

// fd: open for reading.
std::expected<MovieIndex, MovieIndexError> readMovieIndex(int fd);

}  // namespace tavix::media
