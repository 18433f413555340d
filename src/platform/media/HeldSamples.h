// Whether a recorder's file (screen.mov, camera.mov, mic.m4a) holds anything to play. A recorder whose writer
// failed before its first movie fragment was whole leaves a file cut back to its type box (or one in one piece
// without its header), and one whose input never delivered leaves a track with no sample or no file at all: such
// a file holds nothing, and a reader that takes it for a track fails or plays nothing. Read from the movie's index
// (MovieIndex.h); a file whose boxes the index does not read, as the demuxer reads it.
// Thread: any; opens and closes the file on each call.
#pragma once

#include "platform/media/TrackKind.h"

#include <filesystem>
#include <optional>

namespace tavix::media {

// What a file holds of one kind of track, telling a file that holds nothing from one that cannot be read now.
enum class HeldTrack {
    samples,  // its first track of that kind holds a sample
    nothing,  // it holds none: it is not there, is empty, is cut back to its type box, holds no whole fragment, has
              // no track of that kind, or that track has no sample
    unknown,  // it is not a regular file, or cannot be opened or read now (no permission, an I/O error)
};
HeldTrack heldSamples(const std::filesystem::path& file, TrackKind kind);

// heldSamples of the file's sound: whether it holds a sample, nothing when that cannot be said now.
std::optional<bool> soundHeld(const std::filesystem::path& file);

// Whether the file's first track of that kind holds a sample. False when the file cannot be opened or has no
// such track.
bool trackHoldsSamples(const std::filesystem::path& file, TrackKind kind);

}  // namespace tavix::media
