/*
 * Tells a lost recording from a kept one by the package's whereabouts and by an fstatat of
 * screen.mov relative to the folder descriptor.
 */
#include "capture/LostRecording.h"

#include "model/RecordingPackageFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace tavix {

std::optional<std::string> lostRecordingReason(int folderFd, const PackageWhereabouts& where) {
    if (where.kind == PackageWhereabouts::Kind::gone)
        return "这段录制已丢失：录制包文件夹 " + where.path.string() +
               " 在录制途中被删除或移到了别的磁盘，录下的内容都没有保存下来（移到别的磁盘的副本只有移动之前的部分）。";
    struct stat screen {};
    // Looked up relative to folderFd, so a folder moved on its disk is still found. A missing
    // file, or anything that is not a regular file, counts as lost.
    if (::fstatat(folderFd, package::kScreenFile, &screen, 0) != 0 || !S_ISREG(screen.st_mode))
        return "这段录制已丢失：录制包 " + where.path.string() + " 里的 " + package::kScreenFile +
               " 在录制途中被删除了，画面没有保存下来。";
    return std::nullopt;
}

}  // namespace tavix
