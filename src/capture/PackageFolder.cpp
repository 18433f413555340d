/*
 * Creates a new package folder in the library for a recording start. It ensures the root exists,
 * then tries names for start, start+1 s and so on, and takes the first one mkdir creates, locking
 * it at once. Error results are user-facing texts; details go to the log.
 */
#include "capture/PackageFolder.h"

#include "base/log/Log.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace tavix {

std::expected<std::filesystem::path, std::string> makePackageFolder(RecordingLibrary& library,
                                                                    std::chrono::system_clock::time_point start,
                                                                    std::optional<files::FolderLock>& lock) {
    if (!library.ensureRootExists())
        return std::unexpected("无法写入录制目录：" + library.root().string() + "。检查路径是否存在或有写权限。");
    for (int attempt = 0; attempt < kPackageNameAttempts; ++attempt) {
        // Each attempt moves the name one second later: attempt 0 uses start itself, and attempt
        // 59 uses start plus 59 s.
        const std::filesystem::path folder = library.newPackageURL(start + std::chrono::seconds(attempt));
        // mkdir, not "create or reuse": the folder must be this recording's alone.
        if (::mkdir(folder.c_str(), 0777) == 0) {
            // A folder without a lock is still returned, with `lock` cleared, so the recording can
            // go on.
            auto locked = files::FolderLock::acquire(folder, kReaderLookWait);
            if (!locked)
                TAVIX_LOG("session", error, "package not marked as being recorded: %s", locked.error().c_str());
            lock = locked ? std::optional(std::move(*locked)) : std::nullopt;
            return folder;
        }
        const int error = errno;
        // Only a taken name moves on to the next second; any other mkdir error ends the search.
        if (error == EEXIST) continue;
        TAVIX_LOG("session", error, "cannot create the package %s: %s", folder.c_str(), std::strerror(error));
        return std::unexpected("无法创建录制包 " + folder.string() + "：" + std::strerror(error));
    }
    TAVIX_LOG("session", error, "no free package name within %d s of the start", kPackageNameAttempts);
    return std::unexpected("无法创建录制包：" + library.root().string() + " 中同一时刻的录制包名称已全部占用");
}

}  // namespace tavix
