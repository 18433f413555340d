/*
 * Runs fsync on each recorded file of a package folder through its descriptor, so the files' data
 * is on the disk before the final meta.json is written.
 */
#include "capture/PackageFlush.h"

#include "base/log/Log.h"
#include "model/RecordingPackageFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tavix {

void flushRecordedFiles(int folderFd) {
    for (const char* name :
         {package::kScreenFile, package::kMicrophoneFile, package::kCameraFile, package::kEventsFile}) {
        const int fd = ::openat(folderFd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            // A missing file is a track this recording did not make and is skipped quietly; any
            // other open error is logged.
            if (errno != ENOENT)
                TAVIX_LOG("session", error, "cannot open %s to flush it: %s", name, std::strerror(errno));
            continue;
        }
        if (::fsync(fd) != 0)
            TAVIX_LOG("session", error, "cannot flush %s to the disk: %s", name, std::strerror(errno));
        ::close(fd);
    }
}

}  // namespace tavix
