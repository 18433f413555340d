/*
 * Checks a package before it is read. It first tests the folder lock that marks a recording in
 * progress, then stats each file that readers open. Because stat follows links, a symbolic link is
 * judged by its target.
 */
#include "model/RecordingPackageCheck.h"

#include "model/RecordingPackageFiles.h"
#include "base/files/FolderLock.h"

#include <array>
#include <sys/stat.h>

namespace tavix {
namespace {

// The files that opening or exporting a recording reads.
constexpr std::array kReadFiles = {package::kMetaFile,   package::kEventsFile,     package::kScreenFile,
                                   package::kCameraFile, package::kMicrophoneFile, package::kEditFile};

// A path ending in a separator has no filename, so the name comes from its parent:
// "a/b.recording/" gives "b.recording".
std::string folderName(const std::filesystem::path& package) {
    return (package.has_filename() ? package.filename() : package.parent_path().filename()).string();
}

}  // namespace

bool isBeingRecorded(const std::filesystem::path& package) { return files::isFolderLocked(package); }

std::expected<void, std::string> checkPackageReadable(const std::filesystem::path& package) {
    if (isBeingRecorded(package)) return std::unexpected("这段录制还在录，录完才能打开或导出：" + folderName(package));
    for (const char* name : kReadFiles) {
        struct stat info {};
        // A stat failure, such as a missing file, passes; only an existing entry of another type
        // is refused.
        if (::stat((package / name).c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            return std::unexpected(std::string("录制包已损坏：") + name + " 不是普通文件");
    }
    return {};
}

}  // namespace tavix
