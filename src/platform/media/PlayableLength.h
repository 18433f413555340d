// How long a movie plays. A recorder killed mid-way leaves its movie fragments without the closing
// index; the demuxer reads the fragments that are whole, so their end is the length.
// Thread: any; opens and closes the file on each call.
#pragma once

#include <filesystem>
#include <optional>

namespace tavix::media {

// Seconds; nothing when the file cannot be opened or states no length.
std::optional<double> playableSeconds(const std::filesystem::path& movie);

}  // namespace tavix::media
