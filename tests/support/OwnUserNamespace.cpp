/*
 * Moves this process into a user and mount namespace of its own, mapping its user and group either
 * to root or to themselves, and lets a case rerun itself there when the tests do not run as root.
 * enterOwnUserNamespaceAsAsked records the outcome in asked, which ownUserNamespaceAsked gives
 * back; runCaseAsRootOfOwnUserNamespace reads it to tell a first run, which reruns the case, from
 * the fresh run.
 */
#include "support/OwnUserNamespace.h"

#include "support/CaseRerun.h"
#include "support/MissingRight.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavix::testing {
namespace {

std::string failed(const std::string& what) { return what + ": " + std::strerror(errno); }

// Unset when no namespace was asked for, empty when entering one succeeded, else the reason it
// failed.
std::optional<std::string> asked;

bool writeProcFile(const char* file, const std::string& text) {
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return written;
}

}  // namespace

std::expected<void, std::string> enterOwnUserNamespace(NamespaceUser as) {
    // Read before unshare: these are the ids outside, which the maps below must name.
    const uid_t user = ::geteuid();
    const gid_t group = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return std::unexpected(
            failed("the kernel gives this user no namespace of its own (see user.max_user_namespaces, "
                   "kernel.unprivileged_userns_clone and AppArmor's user namespace rules): unshare"));
    // Groups cannot be changed there (the kernel asks so of an ordinary user's namespace).
    if (!writeProcFile("/proc/self/setgroups", "deny") && errno != ENOENT)
        return std::unexpected(failed("cannot deny setgroups in the new namespace"));
    const std::string inside = as == NamespaceUser::root ? "0" : std::to_string(user);
    // A map line is "inside outside count": for user 1000 made root it reads "0 1000 1", mapping
    // that one id.
    if (!writeProcFile("/proc/self/uid_map", inside + " " + std::to_string(user) + " 1\n"))
        return std::unexpected(failed("cannot map the user in the new namespace"));
    const std::string insideGroup = as == NamespaceUser::root ? "0" : std::to_string(group);
    if (!writeProcFile("/proc/self/gid_map", insideGroup + " " + std::to_string(group) + " 1\n"))
        return std::unexpected(failed("cannot map the group in the new namespace"));
    // What is mounted here stays here.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::unexpected(failed("cannot make the mounts of the new namespace its own"));
    // As root the namespace's full set of rights is kept.
    if (as == NamespaceUser::root) return {};
    // Of the rights the namespace gave, only the one to mount is kept: the files of the user stay as closed to
    // the process as they were.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // A pid of 0 in the header names the calling thread; the inheritable rights are left empty.
    __user_cap_data_struct rights[_LINUX_CAPABILITY_U32S_3] = {};
    rights[CAP_TO_INDEX(CAP_SYS_ADMIN)].effective = CAP_TO_MASK(CAP_SYS_ADMIN);
    rights[CAP_TO_INDEX(CAP_SYS_ADMIN)].permitted = CAP_TO_MASK(CAP_SYS_ADMIN);
    if (::syscall(SYS_capset, &header, rights) != 0)
        return std::unexpected(failed("cannot give up the namespace's other rights (capset)"));
    return {};
}

void enterOwnUserNamespaceAsAsked(NamespaceUser user) {
    const auto entered = enterOwnUserNamespace(user);
    asked = entered ? "" : entered.error();
}

std::optional<std::string> ownUserNamespaceAsked() { return asked; }

bool runCaseAsRootOfOwnUserNamespace(const std::string& need) {
    // Already root, outside or as the namespace's root in a fresh run: the case runs here, so
    // false.
    if (::geteuid() == 0) return false;
    if (const std::optional<std::string> own = ownUserNamespaceAsked()) {
        // This is the fresh run, and it did not become the namespace's root.
        skipForWantOfRight(need + ", the tests run as an ordinary user, and " +
                               (own->empty() ? "the user namespace made for it did not make it root" : *own),
                           __FILE__, __LINE__);
        return true;
    }
    // True tells the caller to leave the case once the rerun has been asked for.
    rerunThisCase({kOwnUserNamespaceAsRootOption});
    return true;
}

}  // namespace tavix::testing
