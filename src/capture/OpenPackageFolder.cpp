/*
 * Holds a recording's package folder open by descriptor and writes meta.json through it, with a
 * kept room for the final one. open makes both the descriptor and the room; writeMeta replaces
 * meta.json in one step through the descriptor; writeFinalMeta fills the room when it can and
 * otherwise falls back to writeMeta's way. Moves hand over both the descriptor and the room,
 * leaving the source at -1 with no room, so its destructor closes and removes nothing.
 */
#include "capture/OpenPackageFolder.h"

#include "base/files/AtomicWrite.h"
#include "base/json/JsonWrite.h"
#include "base/log/Log.h"
#include "model/RecordingMetaJson.h"
#include "model/RecordingPackageFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace tavix {
namespace {

// Turns the encoder's exception into an error text, so both writes report every failure through
// std::expected alone.
std::expected<std::string, std::string> metaText(const RecordingMeta& meta) {
    try {
        return recordingMetaFileText(meta);
    } catch (const json::EncodeError& error) {
        return std::unexpected(std::string(error.what()));
    }
}

}  // namespace

std::expected<OpenPackageFolder, std::string> OpenPackageFolder::open(const std::filesystem::path& folder) {
    // O_NOFOLLOW refuses a symbolic link as the folder itself, and O_DIRECTORY fails on anything
    // that is not a folder.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::unexpected("cannot open " + folder.string() + ": " + std::strerror(errno));
    auto room = files::KeptRoom::keep(fd, kRoomName, kRoomBytes, folder);
    // A room that cannot be kept is only logged: the folder still opens, and writeFinalMeta later
    // takes writeMeta's way.
    if (!room) TAVIX_LOG("session", error, "no room kept for the final meta.json: %s", room.error().c_str());
    return OpenPackageFolder(fd, room ? std::optional(std::move(*room)) : std::nullopt);
}

OpenPackageFolder::OpenPackageFolder(OpenPackageFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), room_(std::exchange(other.room_, std::nullopt)) {}

OpenPackageFolder& OpenPackageFolder::operator=(OpenPackageFolder&& other) noexcept {
    if (this != &other) {
        // Assigning room_ first drops this object's old room while its old descriptor is still
        // open, the same order as the destructor.
        room_ = std::exchange(other.room_, std::nullopt);
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

OpenPackageFolder::~OpenPackageFolder() {
    room_.reset();  // removed while the folder is still held
    if (fd_ >= 0) ::close(fd_);
}

std::expected<void, std::string> OpenPackageFolder::writeMeta(const RecordingMeta& meta,
                                                              const std::filesystem::path& seenAt) {
    auto text = metaText(meta);
    if (!text) return std::unexpected(text.error());
    return files::writeAtomicallyIn(fd_, package::kMetaFile, *text, seenAt);
}

std::expected<void, std::string> OpenPackageFolder::writeFinalMeta(const RecordingMeta& meta,
                                                                   const std::filesystem::path& seenAt) {
    // With no room, or a room already used, the final meta.json needs new room like any other.
    if (!keepsRoom()) return writeMeta(meta, seenAt);
    auto text = metaText(meta);
    if (!text) return std::unexpected(text.error());
    auto filled = room_->fillAs(package::kMetaFile, *text);
    if (filled) return filled;
    TAVIX_LOG("session", error, "the room kept for meta.json could not take it: %s", filled.error().c_str());
    // The room was there but refused the text, so the write falls back to needing new room on the
    // disk.
    return files::writeAtomicallyIn(fd_, package::kMetaFile, *text, seenAt);
}

}  // namespace tavix
