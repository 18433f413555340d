// Whether a recorder's file (screen.mov, camera.mov, mic.m4a) holds anything to play. A recorder whose writer
// failed before its first movie fragment was whole leaves a file cut back to its type box, and one whose input
// never delivered leaves a track with no sample: such a file is there but holds nothing, and a reader that takes
// it for a track fails or plays nothing.
// Thread: any; opens and closes the file on each call.
#pragma once

#include "platform/media/TrackKind.h"

#include <filesystem>
#include <optional>

namespace tavix::media {

// What a file holds of one kind of track, telling a file that holds nothing from one that cannot be read now.
enum class HeldTrack {
    samples,  // its first track of that kind holds a sample
    nothing,  // the file was read and holds none: it is empty, cut back to its type box, holds no whole fragment,
              // has no track of that kind, or that track has no sample
    unknown,  // it is missing, is not a regular file, or cannot be read now
};
HeldTrack heldSamples(const std::filesystem::path& file, TrackKind kind);

// heldSamples of the file's sound: whether it holds a sample, nothing when that cannot be said now.
std::optional<bool> soundHeld(const std::filesystem::path& file);

// Whether the file's first track of that kind holds a sample. False when the file cannot be opened or has no
// such track.
bool trackHoldsSamples(const std::filesystem::path& file, TrackKind kind);

// Whether the file is there and holds no sample of any track: it is empty, it is a type box with no whole box
// after it (a file cut back to its type box, or torn in its first index), it is written in movie fragments none
// of which is whole (torn in its first fragment), or its tracks hold no sample. False
// when it holds a sample, and when it is missing, is not a regular file or cannot be read as a movie at all (a
// damaged file is the readers' to tell, as before).
bool holdsNoSamples(const std::filesystem::path& file);

}  // namespace tavix::media
