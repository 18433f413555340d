// The part of a fragmented movie file (MP4, MOV, M4A written in movie fragments) that readers can trust: its
// header and every movie fragment that is whole. A writer that fails while it writes a fragment, or while it
// closes the file (a full disk), leaves the fragment torn: its index (moof) promises samples that its data
// (mdat) does not hold, and readers then disagree on the file's length and fail where the data ends. Cut back
// to its whole fragments, the file plays to its last whole picture in every reader.
// Readers take the same whole part without cutting: readableFragmentedMovie says how far it reaches.
// Thread: any; reads (and cuts) the file through the caller's descriptor, which may name a file that has been
// moved since it was opened.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace tavix::media {

// The length of the file's whole part: up to the end of the last box that is whole, where an index counts only
// with its whole data after it, every sample it names inside that data (a fragment's moof, and the movie's moov
// when it holds the first fragment's samples, as a writer of fragments on request makes it; see MovieIndex.h). A
// file whose first fragment is not whole keeps only its type box: no picture, to every reader. All of a movie in
// one piece, or of a file that is no movie. Nothing when the file cannot be read. fd: open for reading.
std::optional<int64_t> wholeFragmentsEnd(int fd);

// Cuts the file open as fd (for writing) back to wholeFragmentsEnd when anything lies beyond it. Returns the
// bytes cut off (0 when the file was whole); the error is the errno text. For fragmented files only: a movie
// whose index follows its data is left as it is.
std::expected<int64_t, std::string> cutBackToWholeFragments(int fd);

// How far readers may read a movie written in fragments.
struct ReadableMovie {
    int64_t end = 0;          // wholeFragmentsEnd: the bytes beyond are a fragment that is not whole, or a torn
                              // closing index
    bool holdsMedia = false;  // that part holds a sample
};

// For a movie (a type box first) whose header announces fragments (mvex), or whose header is not whole yet (the
// writer stopped before it was): how far readers may read it. Nothing for any other file, which readers take
// as it is: a movie in one piece, or a file that is no movie. Nothing when the file cannot be read either.
// fd: open for reading; a few reads of box headers.
std::optional<ReadableMovie> readableFragmentedMovie(int fd);

}  // namespace tavix::media
