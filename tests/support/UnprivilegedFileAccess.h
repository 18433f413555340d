// Makes the calling thread's file-access checks those of an ordinary user for the life of the object, so
// that a folder without permissions is refused as it would be to a user also when the tests run as root
// (a root process passes every permission check). Only the thread's file-system identity changes
// (setfsuid, setfsgid): its other rights, and every other thread, stay as they were.
// Thread: the thread that made it, which must also drop it.
#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

namespace tavix::testing {

class UnprivilegedFileAccess {
public:
    static constexpr uid_t kNobody = 65534;
    static constexpr gid_t kNoGroup = 65534;

    UnprivilegedFileAccess() : root_(::geteuid() == 0) {
        if (!root_) return;
        ::setfsgid(kNoGroup);
        ::setfsuid(kNobody);
    }
    ~UnprivilegedFileAccess() {
        if (!root_) return;
        ::setfsuid(0);
        ::setfsgid(0);
    }
    UnprivilegedFileAccess(const UnprivilegedFileAccess&) = delete;
    UnprivilegedFileAccess& operator=(const UnprivilegedFileAccess&) = delete;

private:
    bool root_;
};

}  // namespace tavix::testing
