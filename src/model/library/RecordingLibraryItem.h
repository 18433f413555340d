// The library's summary of one recording package.
// Value type, compared field by field; identified by url. duration is seconds; pixelSize is the
// capture size in pixels; bytes is the allocated size of the package folder. The parts that take
// reading more than meta.json (the counts; what the movies hold: the length, the picture, the sound) may come
// later than the rest: the pending flags say which are not known yet.
#pragma once

#include "model/CameraMode.h"
#include "model/Geometry.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tavix {

struct RecordingLibraryItem {
    std::filesystem::path url;
    std::chrono::sys_seconds createdAt{};
    double duration = 0;
    Size pixelSize;
    int64_t fps = 0;
    CameraMode cameraMode = CameraMode::zoom;
    int64_t clickCount = 0;  // lines holding the JSON string "click"
    int64_t markCount = 0;   // other lines holding "zoomIn" or "zoomOut"
    int64_t bytes = 0;
    bool interrupted = false;
    bool hasMic = false;          // meta.json claims the sound, and its file holds some once the movies are read
    bool hasSystemAudio = false;  // likewise
    bool countsPending = false;   // clickCount and markCount are still being read
    bool lengthPending = false;   // the length (and the picture, the sound) is read from the movies
    bool noPicture = false;       // the recording holds no playable picture: every reader refuses it

    bool operator==(const RecordingLibraryItem&) const = default;

    // The card's duration: "%.1fs" under 60 whole seconds, else "m:ss".
    std::string durationText() const;
};

// durationText of a duration in seconds; "--:--" for one that is not finite or too large to count.
std::string libraryDurationText(double duration);

}  // namespace tavix
