// How long a movie plays. A recorder killed mid-way leaves its movie fragments without the closing
// index; the demuxer reads the fragments that are whole, so their end is the length.
// Thread: any; opens and closes the file on each call.
#pragma once

#include <filesystem>
#include <optional>

namespace tavix::media {

// Seconds; nothing when the file cannot be opened or states no length.
std::optional<double> playableSeconds(const std::filesystem::path& movie);

// Seconds of the movie's picture (its first video track): what a recording saved of the screen, whatever
// length its sound has. Read from the movie's index alone (MovieIndex.h: a few reads of box headers), so that
// the library can afford it for every recording; the demuxer's for a file whose boxes the index does not read.
// Nothing when the file cannot be opened, has no video track, or that track holds no frame in its whole
// fragments (a crash before the first fragment leaves only the track's header).
std::optional<double> playablePictureSeconds(const std::filesystem::path& movie);

}  // namespace tavix::media
