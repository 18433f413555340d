// Files as Tavix's recorders write them (the capture writer, in movie fragments), for the readers' tests: with
// or without samples in each track, and as a writer that failed before its first fragment was whole leaves them,
// cut back to their type box. The sound is a tone of kToneAmplitude (SoundFixtures).
// Thread: the test's.
#pragma once

#include "platform/media/Muxer.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tavix::testing {

struct RecorderTracks {
    // A 64x48 HEVC picture track of this many seconds (a picture every 0.1 s); 0: the track holds no picture.
    std::optional<double> pictureSeconds;
    // An AAC track of this many seconds of a tone of toneHz; 0: the track holds no sample.
    std::optional<double> soundSeconds;
    int channels = 2;
    double toneHz = 1000;
};

// Writes the file as a recorder does; fails the test when the writer does.
void writeRecorderFile(const std::filesystem::path& path, media::Container container, const RecorderTracks& tracks);

// Cuts the file back to its type box (its first box) and the `bytesAfter` bytes that follow it: with none, as a
// writer that failed in its first fragment leaves it; with some, as one killed while it wrote its first index.
void cutAfterTypeBox(const std::filesystem::path& path, std::uintmax_t bytesAfter = 0);

// Cuts the file after its type box, its movie header and the `bytesAfter` bytes that follow them: the header
// whole, the first fragment torn, as a writer killed while it wrote that fragment leaves it.
void cutInsideFirstFragment(const std::filesystem::path& path, std::uintmax_t bytesAfter);

}  // namespace tavix::testing
