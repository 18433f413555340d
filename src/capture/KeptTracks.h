// What the files of a stopped recording hold: screen.mov's picture and its system-audio track, mic.m4a's sound
// and camera.mov's picture. A recorder's file may be there and hold nothing: its writer failed before its first
// movie fragment was whole (a full disk), or its source never delivered. The stop reads the files, so that
// meta.json and the recording page say what the package really holds.
// Thread: any; reads the files (a few box headers and indexes each).
#pragma once

#include <filesystem>

namespace tavix {

struct KeptTracks {
    bool picture = true;      // screen.mov holds a playable picture
    bool systemAudio = true;  // screen.mov's sound track holds a sample
    bool microphone = true;   // mic.m4a holds a sample
    bool camera = true;       // camera.mov holds a picture
    bool operator==(const KeptTracks&) const = default;
};

// Read from the files of the package at `package` (where it is now). A track counts as lost only when its file
// holds nothing (it is not there, is empty, holds no whole fragment or no sample): one that cannot be read at this
// moment keeps its claim, which every reader checks against the file again.
KeptTracks readKeptTracks(const std::filesystem::path& package);

}  // namespace tavix
