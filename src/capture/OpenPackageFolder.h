// The package folder of the recording being made, held open from its first moment to the stop. meta.json is
// written through it, so it lands in the folder wherever that has been moved or renamed meanwhile, and room for
// the final meta.json is kept on the disk from the start: however full the disk is at the stop (filled by the
// recording itself or by another program), the package gets its index. The kept room is a hidden file of the
// package (kRoomName) that becomes meta.json at the stop; a recording whose process dies leaves it behind.
// Thread: one thread at a time (the session's main thread). Owns: a descriptor of the folder and the room.
#pragma once

#include "base/files/KeptRoom.h"
#include "model/RecordingMeta.h"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace tavix {

class OpenPackageFolder {
public:
    // A meta.json takes about a kilobyte; its reasons may name long paths.
    static constexpr size_t kRoomBytes = 64 * 1024;
    static constexpr char kRoomName[] = ".meta.json.room";

    // Opens the folder (not through a symbolic link) and keeps the room; a disk without that room any more
    // leaves the final meta.json to need new room, like the others (logged). The error is a technical text.
    static std::expected<OpenPackageFolder, std::string> open(const std::filesystem::path& folder);

    OpenPackageFolder(OpenPackageFolder&& other) noexcept;
    OpenPackageFolder& operator=(OpenPackageFolder&& other) noexcept;
    OpenPackageFolder(const OpenPackageFolder&) = delete;
    OpenPackageFolder& operator=(const OpenPackageFolder&) = delete;
    ~OpenPackageFolder();

    int descriptor() const { return fd_; }
    // Whether the room for the final meta.json is still kept.
    bool keepsRoom() const { return room_.has_value() && !room_->isUsed(); }

    // A record while recording: replaces meta.json in one step (it needs room for a new file). The error is a
    // technical text for the log.
    std::expected<void, std::string> writeMeta(const RecordingMeta& meta, const std::filesystem::path& seenAt);
    // The record at the stop, into the kept room (then there is no room kept any more); without one, or when the
    // room cannot take it, as writeMeta.
    std::expected<void, std::string> writeFinalMeta(const RecordingMeta& meta, const std::filesystem::path& seenAt);

private:
    OpenPackageFolder(int fd, std::optional<files::KeptRoom> room) : fd_(fd), room_(std::move(room)) {}

    int fd_ = -1;
    std::optional<files::KeptRoom> room_;
};

}  // namespace tavix
