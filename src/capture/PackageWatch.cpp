/*
 * Looks at a recording's package on the watch's own queue, through a descriptor it duplicated.
 * start installs the watched state on the queue and starts the timer; each tick's look checks
 * where the folder is and then the room on its disk. stop ends the timer and frees the state on
 * the queue, so no look outlives it.
 */
#include "capture/PackageWatch.h"

#include "base/log/Log.h"
#include "capture/PackageWhereabouts.h"

#include <sys/statvfs.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace tavix {

struct PackageWatch::Watched {
    int fd = -1;
    std::filesystem::path seenAt;
    int64_t marginBytes = 0;
    Callbacks callbacks;
    // Set on the first report, so roomRunningOut is told at most once per watch.
    bool roomToldOut = false;
    // Once gone is told, the folder's place is no longer looked up.
    bool goneTold = false;

    ~Watched() {
        if (fd >= 0) ::close(fd);
    }
};

int64_t PackageWatch::marginBytes(int64_t bitsPerSecond) {
    // For example, 8,000,000 bit/s gives 2.0 × 8,000,000 / 8 = 2,000,000 bytes, plus the 1,048,576
    // floor, which makes 3,048,576.
    return kMarginFloorBytes + int64_t(std::ceil(kMarginSeconds * double(bitsPerSecond) / 8));
}

std::optional<int64_t> PackageWatch::roomRunningOut(int folderFd, int64_t unwrittenBytes, int64_t marginBytes) {
    struct statvfs disk {};
    if (::fstatvfs(folderFd, &disk) != 0) return std::nullopt;
    // f_bavail counts the blocks an unprivileged writer may still use, and f_frsize is their size.
    const int64_t available = int64_t(disk.f_bavail) * int64_t(disk.f_frsize);
    if (!runsOut(available, unwrittenBytes, marginBytes)) return std::nullopt;
    return available;
}

PackageWatch::PackageWatch() = default;

PackageWatch::~PackageWatch() { stop(); }

void PackageWatch::start(int folderFd, std::filesystem::path seenAt, int64_t marginBytes, Callbacks callbacks) {
    stop();
    auto watched = std::make_unique<Watched>();
    // Its own descriptor keeps the watch working however long the caller keeps or closes folderFd.
    watched->fd = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (watched->fd < 0) {
        TAVIX_LOG("session", error, "the package %s is not watched: %s", seenAt.c_str(), std::strerror(errno));
        return;
    }
    watched->seenAt = std::move(seenAt);
    watched->marginBytes = marginBytes;
    watched->callbacks = std::move(callbacks);
    // Setting the state on the queue means a look never sees it half set.
    queue_.sync([&] { watched_ = std::move(watched); });
    queue_.startTimer(kIntervalSeconds, kIntervalSeconds / 4, [this] { look(); });
}

void PackageWatch::stop() {
    // The timer is stopped first, so no new look is posted once the state has been freed.
    queue_.stopTimer();
    queue_.sync([this] { watched_.reset(); });  // after a look in progress
}

void PackageWatch::look() {
    if (!watched_) return;
    Watched& w = *watched_;
    if (!w.goneTold) {
        const PackageWhereabouts where = locatePackage(w.fd, w.seenAt);
        if (where.kind == PackageWhereabouts::Kind::gone) {
            w.goneTold = true;
            if (w.callbacks.gone) w.callbacks.gone();
        } else if (where.kind == PackageWhereabouts::Kind::moved && where.path != w.seenAt) {
            w.seenAt = where.path;
            if (w.callbacks.moved) w.callbacks.moved(where.path);
        }
    }
    if (w.roomToldOut) return;
    // Without an unwrittenBytes callback, only the margin is weighed against the room left.
    const int64_t unwritten = w.callbacks.unwrittenBytes ? w.callbacks.unwrittenBytes() : 0;
    const std::optional<int64_t> available = roomRunningOut(w.fd, unwritten, w.marginBytes);
    if (!available) return;
    w.roomToldOut = true;
    TAVIX_LOG("session", error, "the disk of %s runs out of room: %lld bytes left, %lld unwritten, margin %lld",
              w.seenAt.c_str(), static_cast<long long>(*available), static_cast<long long>(unwritten),
              static_cast<long long>(w.marginBytes));
    if (w.callbacks.roomRunningOut) w.callbacks.roomRunningOut(*available);
}

}  // namespace tavix
