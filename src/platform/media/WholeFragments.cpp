/*
 * Measures the whole part of a movie file from its movie index (readMovieIndex), and either
 * reports that end or truncates the file to it. A fragmented movie ends at the index's readable
 * end. Any other file that fstat can size counts as whole.
 */
#include "platform/media/WholeFragments.h"

#include "platform/media/MovieIndex.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavix::media {

std::optional<int64_t> wholeFragmentsEnd(int fd) {
    const std::expected<MovieIndex, MovieIndexError> index = readMovieIndex(fd);
    if (index && index->fragmented) return index->readableEnd;
    // Index errors other than unreadable fall through to the whole file's size.
    if (!index && index.error() == MovieIndexError::unreadable) return std::nullopt;
    struct stat file {};  // a movie in one piece, or no movie: all of it
    if (::fstat(fd, &file) != 0) return std::nullopt;
    return int64_t(file.st_size);
}

std::expected<int64_t, std::string> cutBackToWholeFragments(int fd) {
    struct stat file {};
    if (::fstat(fd, &file) != 0) return std::unexpected(std::string(std::strerror(errno)));
    const std::optional<int64_t> whole = wholeFragmentsEnd(fd);
    // An unknown end returns 0, as does an end at or past the file's size.
    if (!whole || *whole >= file.st_size) return 0;
    if (::ftruncate(fd, off_t(*whole)) != 0) return std::unexpected(std::string(std::strerror(errno)));
    return int64_t(file.st_size) - *whole;
}

std::optional<ReadableMovie> readableFragmentedMovie(int fd) {
    const std::expected<MovieIndex, MovieIndexError> index = readMovieIndex(fd);
    if (!index || !index->fragmented) return std::nullopt;
    return ReadableMovie{index->readableEnd, index->holdsSamples()};
}

}  // namespace tavix::media
