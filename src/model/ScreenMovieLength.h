// The length of a recording cut short (lengthIsTheMovies: meta.json holds none, or it was interrupted):
// the playable length of the picture in the package's screen.mov. The media layer reads movies, so the
// executable installs its reader at start-up (installMovieLengthReader); tests may install a stand-in.
// Without a reader, or when the movie cannot be read, the length is unknown.
// Thread: install before any other thread reads lengths; screenMovieLength from any thread (it blocks
// while the reader opens the movie).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace tavix {

// The playable seconds of a movie file; nothing when it cannot be read.
using MovieLengthReader = std::function<std::optional<double>(const std::filesystem::path& movie)>;

// Replaces the process's reader; an empty one removes it.
void installMovieLengthReader(MovieLengthReader reader);

// Whether a reader is installed: without one, a length that screenMovieLength does not give is unknown
// rather than missing.
bool canReadMovieLengths();

// The playable seconds of `package`'s screen.mov; nothing when it cannot be read or holds no playable
// picture (a crash before its first movie fragment leaves only the file's header).
std::optional<double> screenMovieLength(const std::filesystem::path& package);

}  // namespace tavix
