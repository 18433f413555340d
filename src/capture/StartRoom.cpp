/*
 * Decides whether a recording may start, given the disk room it needs. neededBytes adds the room
 * kept for meta.json, the disk watch's margin for the watched streams, and kStartSeconds of every
 * stream at its nominal rate. roomBeforePackage takes the disk's free space and adds back what the
 * package folder and its regular files already occupy. startRoomRefusal joins the two and logs
 * each refusal. A disk that cannot be read gives no refusal, so the start goes ahead.
 */
#include "capture/StartRoom.h"

#include "base/log/Log.h"
#include "base/text/ByteCountText.h"
#include "capture/CameraRecorder.h"
#include "capture/MicrophoneRecorder.h"
#include "capture/PackageWatch.h"
#include "capture/ScreenCaptureEngine.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cmath>
#include <string_view>

namespace tavix {
namespace {

// What a file or folder takes on its disk: its allocated blocks, which st_blocks counts in 512-byte units.
int64_t takenBytes(const struct stat& status) { return int64_t(status.st_blocks) * 512; }

}  // namespace

int64_t RecordingRates::bitsPerSecond() const {
    return watchedBitsPerSecond() + (systemAudio ? ScreenCaptureEngine::kSystemAudioBitRate : 0) +
           (microphone ? MicrophoneRecorder::kBitRate : 0);
}

int64_t RecordingRates::watchedBitsPerSecond() const {
    return pictureBitsPerSecond + (camera ? CameraRecorder::kBitRate : 0);
}

int64_t StartRoom::neededBytes(const RecordingRates& rates) {
    // For example, at 8,000,000 bits a second the start part is ceil(10 × 8e6 / 8) = 10,000,000
    // bytes, added to the meta.json room and the watch margin.
    return int64_t(OpenPackageFolder::kRoomBytes) + PackageWatch::marginBytes(rates.watchedBitsPerSecond()) +
           int64_t(std::ceil(kStartSeconds * double(rates.bitsPerSecond()) / 8));
}

std::optional<std::string> StartRoom::refusal(int64_t roomBytes, int64_t neededBytes) {
    // Room exactly equal to the need is enough.
    if (roomBytes >= neededBytes) return std::nullopt;
    return "磁盘空间不足：录制库所在的磁盘只剩 " + text::fileSizeText(roomBytes, text::SizeRounding::down) +
           "，开始录制至少要有 " + text::fileSizeText(neededBytes, text::SizeRounding::up) +
           " 可用空间。清理出空间，或换一个保存位置后再试。";
}

std::optional<int64_t> StartRoom::roomBeforePackage(int folderFd) {
    struct statvfs disk {};
    if (::fstatvfs(folderFd, &disk) != 0) return std::nullopt;
    // f_bavail counts the blocks that unprivileged users may still take, in units of f_frsize.
    int64_t room = int64_t(disk.f_bavail) * int64_t(disk.f_frsize);
    struct stat status {};
    // If the folder cannot be stat'ed, its own blocks are simply not added back.
    if (::fstat(folderFd, &status) == 0) room += takenBytes(status);
    // Listed through a descriptor of its own: the folder's stays where it is.
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* list = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!list) {
        // When fdopendir fails it does not take listFd, so listFd is closed here, and the room is
        // returned without the files' blocks.
        if (listFd >= 0) ::close(listFd);
        return room;
    }
    while (const dirent* entry = ::readdir(list)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        // Only regular files count: symbolic links are not followed, and subfolders are neither
        // added nor entered.
        if (::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
            room += takenBytes(status);
    }
    ::closedir(list);
    return room;
}

std::optional<std::string> startRoomRefusal(const OpenPackageFolder& folder, int64_t neededBytes) {
    const std::optional<int64_t> room = StartRoom::roomBeforePackage(folder.descriptor());
    // If the room is unknown the check gives no refusal, so the start is not blocked.
    if (!room) return std::nullopt;
    std::optional<std::string> refusal = StartRoom::refusal(*room, neededBytes);
    if (refusal)
        TAVIX_LOG("session", error, "no room to start recording: %lld bytes on the disk before the start, %lld needed",
                  static_cast<long long>(*room), static_cast<long long>(neededBytes));
    return refusal;
}

}  // namespace tavix
