// Room on a disk kept for one small file that must be written however full the disk is by then, such as a
// recording's final meta.json: a hidden file of that many bytes, allocated when the room is kept, which is later
// filled with the file's bytes and renamed over the file. Like writeAtomically, readers see the old file or the
// new one, never a mix, and no new room is needed at that moment.
// Thread: one thread at a time. Owns: a descriptor of the folder and the hidden file until it is used; a room
// given up (dropped unused) is removed.
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tavix::files {

class KeptRoom {
public:
    // Keeps `bytes` bytes in the hidden file `name` of the folder open as folderFd (the caller keeps its
    // descriptor; the room holds its own, so it follows the folder wherever it is moved). The error is a
    // technical text (errno text and path), for instance when the disk has no such room any more.
    static std::expected<KeptRoom, std::string> keep(int folderFd, std::string name, size_t bytes,
                                                     const std::filesystem::path& folderForMessages);

    KeptRoom(KeptRoom&& other) noexcept;
    KeptRoom& operator=(KeptRoom&& other) noexcept;
    KeptRoom(const KeptRoom&) = delete;
    KeptRoom& operator=(const KeptRoom&) = delete;
    ~KeptRoom();

    // Writes `bytes` into the room and renames it over `target` in the same folder; the room is then used up.
    // Bytes beyond the room's size need room of their own. On failure the target is untouched and the room
    // is kept. Not again after success.
    std::expected<void, std::string> fillAs(const std::string& target, std::string_view bytes);
    bool isUsed() const { return folderFd_ < 0; }

private:
    KeptRoom(int folderFd, std::string name, std::filesystem::path folderForMessages)
        : folderFd_(folderFd), name_(std::move(name)), folderForMessages_(std::move(folderForMessages)) {}
    void release();

    int folderFd_ = -1;
    std::string name_;
    std::filesystem::path folderForMessages_;
};

}  // namespace tavix::files
