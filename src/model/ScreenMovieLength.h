// What a package's movies hold, as every reader of the package takes it: the playable length of the picture in
// its screen.mov (the recording's length where meta.json's is not one the movie backs, and whether there is a
// picture at all), and whether a movie's sound track holds any sound. The media layer reads movies, so the
// executable installs its readers at start-up (installMovieLengthReader, installSoundReader); tests may install
// stand-ins. Without a reader, or when the movie cannot be read, nothing is known.
// Thread: install before any other thread reads; the queries from any thread (they block while the reader reads
// the movie's index).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace tavix {

// The playable seconds of a movie file's picture; nothing when it cannot be read or holds no playable picture.
using MovieLengthReader = std::function<std::optional<double>(const std::filesystem::path& movie)>;

// Replaces the process's reader; an empty one removes it.
void installMovieLengthReader(MovieLengthReader reader);

// Whether a reader is installed: without one, a length that screenMovieLength does not give is unknown
// rather than missing.
bool canReadMovieLengths();

// The playable seconds of `package`'s screen.mov; nothing when it cannot be read or holds no playable
// picture (a crash before its first movie fragment leaves only the file's header).
std::optional<double> screenMovieLength(const std::filesystem::path& package);

// Whether a movie file's first sound track holds a sample: false when it holds none (it is not there, is empty,
// holds no whole fragment, has no sound track, or its track no sample); nothing when it cannot be read now.
using SoundReader = std::function<std::optional<bool>(const std::filesystem::path& movie)>;

// Replaces the process's sound reader; an empty one removes it.
void installSoundReader(SoundReader reader);

// The installed reader's answer for `movie`; nothing without a reader.
std::optional<bool> movieHoldsSound(const std::filesystem::path& movie);

}  // namespace tavix
