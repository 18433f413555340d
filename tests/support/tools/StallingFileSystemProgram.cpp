// tavix_stalling_fs [--interruptible] BACKING MOUNTPOINT: a disk that can stall, for the tests and benches of what
// Tavix does when its library's disk stops answering for a while (a disk waking up, a network share). It mounts a
// pass-through of the folder BACKING on MOUNTPOINT (FUSE, as root), prints "ready" once mounted and then reads
// commands on its standard input, one a line:
//   stall SECONDS   every operation on the files (reading, writing, making, renaming, removing, flushing) that
//                   comes within the next SECONDS waits until they have passed, as a stalled disk holds them;
//                   "stalling" is printed when the stall has begun
//   trace           from now on each file made, renamed, removed or flushed to the disk is printed as it is done:
//                   "create PATH", "rename FROM TO", "unlink PATH", "fsync PATH" (paths from the mount's root)
// At the end of its input (or on SIGTERM) it unmounts and ends. Looking up names and attributes is never held, as
// a disk's cache answers those. A held operation keeps its process from ending until the stall is over, as a
// local disk's does; with --interruptible it gives up when its process is killed, and closing a file is not held,
// as on a network share.
#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string backing;
bool interruptible = false;  // --interruptible
// Until when operations are held, in steady-clock nanoseconds since its epoch; 0: not stalled.
std::atomic<int64_t> stallUntilNs{0};

int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Holds the calling operation while the disk is stalled. False when it gave up (only with --interruptible).
[[nodiscard]] bool waitOutStall() {
    for (;;) {
        const int64_t left = stallUntilNs.load() - nowNs();
        if (left <= 0) return true;
        if (fuse_interrupted()) return false;
        std::this_thread::sleep_for(std::chrono::nanoseconds(std::min<int64_t>(left, 20'000'000)));
    }
}

std::string real(const char* path) { return backing + path; }

std::atomic<bool> tracing{false};

// Prints one traced operation, once it is done.
int traced(int outcome, const char* operation, const char* path, const char* to = nullptr) {
    if (tracing.load() && outcome >= 0) {
        std::printf("%s %s%s%s\n", operation, path, to ? " " : "", to ? to : "");
        std::fflush(stdout);
    }
    return outcome;
}

int result(int value) { return value < 0 ? -errno : value; }

int fsGetattr(const char* path, struct stat* st, fuse_file_info* fi) {
    if (fi) return result(::fstat(int(fi->fh), st));
    return result(::lstat(real(path).c_str(), st));
}

int fsAccess(const char* path, int mask) { return result(::access(real(path).c_str(), mask)); }

int fsReadlink(const char* path, char* buffer, size_t size) {
    const ssize_t n = ::readlink(real(path).c_str(), buffer, size - 1);
    if (n < 0) return -errno;
    buffer[n] = '\0';
    return 0;
}

int fsReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
    if (!waitOutStall()) return -EINTR;
    DIR* dir = ::opendir(real(path).c_str());
    if (!dir) return -errno;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        st.st_ino = entry->d_ino;
        st.st_mode = mode_t(entry->d_type) << 12;
        if (fill(buffer, entry->d_name, &st, 0, fuse_fill_dir_flags(0))) break;
    }
    ::closedir(dir);
    return 0;
}

int fsMknod(const char* path, mode_t mode, dev_t device) {
    if (!waitOutStall()) return -EINTR;
    return result(::mknod(real(path).c_str(), mode, device));
}

int fsMkdir(const char* path, mode_t mode) {
    if (!waitOutStall()) return -EINTR;
    return result(::mkdir(real(path).c_str(), mode));
}

int fsUnlink(const char* path) {
    if (!waitOutStall()) return -EINTR;
    return traced(result(::unlink(real(path).c_str())), "unlink", path);
}

int fsRmdir(const char* path) {
    if (!waitOutStall()) return -EINTR;
    return result(::rmdir(real(path).c_str()));
}

int fsSymlink(const char* target, const char* path) {
    if (!waitOutStall()) return -EINTR;
    return result(::symlink(target, real(path).c_str()));
}

int fsRename(const char* from, const char* to, unsigned int flags) {
    if (!waitOutStall()) return -EINTR;
    return traced(result(::renameat2(AT_FDCWD, real(from).c_str(), AT_FDCWD, real(to).c_str(), flags)), "rename", from,
                  to);
}

int fsLink(const char* from, const char* to) {
    if (!waitOutStall()) return -EINTR;
    return result(::link(real(from).c_str(), real(to).c_str()));
}

int fsChmod(const char* path, mode_t mode, fuse_file_info* fi) {
    if (!waitOutStall()) return -EINTR;
    if (fi) return result(::fchmod(int(fi->fh), mode));
    return result(::chmod(real(path).c_str(), mode));
}

int fsChown(const char* path, uid_t uid, gid_t gid, fuse_file_info* fi) {
    if (!waitOutStall()) return -EINTR;
    if (fi) return result(::fchown(int(fi->fh), uid, gid));
    return result(::lchown(real(path).c_str(), uid, gid));
}

int fsTruncate(const char* path, off_t size, fuse_file_info* fi) {
    if (!waitOutStall()) return -EINTR;
    if (fi) return result(::ftruncate(int(fi->fh), size));
    return result(::truncate(real(path).c_str(), size));
}

int fsUtimens(const char* path, const timespec times[2], fuse_file_info* fi) {
    if (!waitOutStall()) return -EINTR;
    if (fi) return result(::futimens(int(fi->fh), times));
    return result(::utimensat(AT_FDCWD, real(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int fsCreate(const char* path, mode_t mode, fuse_file_info* fi) {
    if (!waitOutStall()) return -EINTR;
    const int fd = ::open(real(path).c_str(), fi->flags, mode);
    if (fd < 0) return -errno;
    fi->fh = uint64_t(fd);
    return traced(0, "create", path);
}

int fsOpen(const char* path, fuse_file_info* fi) {
    if (!waitOutStall()) return -EINTR;
    const int fd = ::open(real(path).c_str(), fi->flags);
    if (fd < 0) return -errno;
    fi->fh = uint64_t(fd);
    return 0;
}

int fsRead(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
    if (!waitOutStall()) return -EINTR;
    return result(int(::pread(int(fi->fh), buffer, size, offset)));
}

int fsWrite(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
    if (!waitOutStall()) return -EINTR;
    return result(int(::pwrite(int(fi->fh), buffer, size, offset)));
}

int fsStatfs(const char* path, struct statvfs* st) { return result(::statvfs(real(path).c_str(), st)); }

int fsFlush(const char*, fuse_file_info*) {
    // A closing that cannot be interrupted (the kernel's own, of a process that ends) is not held either.
    if (!interruptible && !waitOutStall()) return -EINTR;
    return 0;
}

int fsRelease(const char*, fuse_file_info* fi) {
    ::close(int(fi->fh));
    return 0;
}

int fsFsync(const char* path, int dataOnly, fuse_file_info* fi) {
    if (!waitOutStall()) return -EINTR;
    return traced(result(dataOnly ? ::fdatasync(int(fi->fh)) : ::fsync(int(fi->fh))), "fsync", path);
}

int fsFallocate(const char*, int mode, off_t offset, off_t length, fuse_file_info* fi) {
    if (!waitOutStall()) return -EINTR;
    return result(::fallocate(int(fi->fh), mode, offset, length));
}

void* fsInit(fuse_conn_info*, fuse_config* config) {
    // The kernel's interruption of a request whose process is being killed reaches the operation's thread as
    // this signal (whose handler does nothing); the held operation then sees fuse_interrupted().
    config->intr = interruptible ? 1 : 0;
    config->intr_signal = SIGUSR1;
    config->use_ino = 1;
    // Every operation reaches this program, so that a stall holds it: nothing is kept by the kernel.
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    config->direct_io = 1;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--interruptible") {
        interruptible = true;
        --argc;
        ++argv;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s [--interruptible] BACKING MOUNTPOINT\n", argv[0]);
        return 2;
    }
    char resolved[PATH_MAX];
    if (!::realpath(argv[1], resolved)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    backing = resolved;
    const std::string mountpoint = argv[2];

    fuse_operations ops{};
    ops.getattr = fsGetattr;
    ops.access = fsAccess;
    ops.readlink = fsReadlink;
    ops.readdir = fsReaddir;
    ops.mknod = fsMknod;
    ops.mkdir = fsMkdir;
    ops.unlink = fsUnlink;
    ops.rmdir = fsRmdir;
    ops.symlink = fsSymlink;
    ops.rename = fsRename;
    ops.link = fsLink;
    ops.chmod = fsChmod;
    ops.chown = fsChown;
    ops.truncate = fsTruncate;
    ops.utimens = fsUtimens;
    ops.create = fsCreate;
    ops.open = fsOpen;
    ops.read = fsRead;
    ops.write = fsWrite;
    ops.statfs = fsStatfs;
    ops.flush = fsFlush;
    ops.release = fsRelease;
    ops.fsync = fsFsync;
    ops.fallocate = fsFallocate;
    ops.init = fsInit;

    char name[] = "tavix_stalling_fs";
    char* fuseArgv[] = {name, nullptr};
    fuse_args args = FUSE_ARGS_INIT(1, fuseArgv);
    fuse* fs = fuse_new(&args, &ops, sizeof ops, nullptr);
    if (!fs) return 1;
    if (fuse_mount(fs, mountpoint.c_str()) != 0) {
        fuse_destroy(fs);
        return 1;
    }
    fuse_set_signal_handlers(fuse_get_session(fs));
    struct sigaction wake {};
    wake.sa_handler = [](int) {};
    ::sigaction(SIGUSR1, &wake, nullptr);
    std::thread commands([&] {
        std::string line;
        while (std::getline(std::cin, line)) {
            double seconds = 0;
            if (std::sscanf(line.c_str(), "stall %lf", &seconds) == 1) {
                stallUntilNs.store(nowNs() + int64_t(seconds * 1e9));
                std::puts("stalling");
                std::fflush(stdout);
            } else if (line == "trace") {
                tracing = true;
            }
        }
        // The end of the input: what is held goes on, and the kernel lets the mount go, which ends the loop below.
        stallUntilNs.store(0);
        ::umount2(mountpoint.c_str(), MNT_DETACH);
    });
    std::puts("ready");
    std::fflush(stdout);
    const int ended = fuse_loop_mt(fs, 0);
    fuse_unmount(fs);
    fuse_remove_signal_handlers(fuse_get_session(fs));
    commands.detach();
    fuse_destroy(fs);
    return ended == 0 ? 0 : 1;
}
