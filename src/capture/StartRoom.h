// The room a recording needs on its library's disk to start: one figure for the picture size, rate and side
// streams the user chose, however much or little room the disk has. It holds the room kept for the final
// meta.json (OpenPackageFolder), the margin at which the disk watch stops the recording (PackageWatch) and
// kStartSeconds of the recording at its nominal rate: a start that is allowed records that long before its disk
// watch stops it, and a user who frees the room a refusal asks for is not refused again.
// The disk's room is told as the disk had it before the start took any of it (the room kept for meta.json, the
// recorders' first bytes), rounded down; the figure needed is rounded up.
// Thread: any. startRoomRefusal and roomBeforePackage look at the disk through the folder's descriptor.
#pragma once

#include "capture/OpenPackageFolder.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tavix {

// The streams a recording was chosen with.
struct RecordingRates {
    int64_t pictureBitsPerSecond = 0;
    bool systemAudio = false;
    bool microphone = false;
    bool camera = false;

    // All of them, nominal, bits a second.
    int64_t bitsPerSecond() const;
    // What the disk watch keeps its margin for: the sound tracks' few kilobytes a second are within its floor.
    int64_t watchedBitsPerSecond() const;
};

struct StartRoom {
    static constexpr double kStartSeconds = 10;

    // The bytes a recording of these streams needs on its disk to start.
    static int64_t neededBytes(const RecordingRates& rates);
    // The user's text when the disk's room (roomBytes, as the disk had it before the start) is less than
    // neededBytes; nothing when it has enough.
    static std::optional<std::string> refusal(int64_t roomBytes, int64_t neededBytes);
    // The room on the disk of the package folder open as folderFd as it was before the package was made: what
    // the disk has left now and what the folder and its files take there. Nothing when the disk does not say.
    static std::optional<int64_t> roomBeforePackage(int folderFd);
};

// The user's text when the disk of `folder` had less room before this start than neededBytes; nothing when it
// had enough, or when the disk does not say.
std::optional<std::string> startRoomRefusal(const OpenPackageFolder& folder, int64_t neededBytes);

}  // namespace tavix
