#include "support/OwnUserNamespace.h"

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

std::optional<std::string> asked;

bool writeProcFile(const char* file, const std::string& text) {
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return written;
}

}  // namespace

std::expected<void, std::string> enterOwnUserNamespace() {
    const uid_t user = ::geteuid();
    const gid_t group = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return std::unexpected(
            failed("the kernel gives this user no namespace of its own (see user.max_user_namespaces, "
                   "kernel.unprivileged_userns_clone and AppArmor's user namespace rules): unshare"));
    // The user and group stay themselves; groups cannot be changed there (the kernel asks so of an ordinary user).
    if (!writeProcFile("/proc/self/setgroups", "deny") && errno != ENOENT)
        return std::unexpected(failed("cannot deny setgroups in the new namespace"));
    if (!writeProcFile("/proc/self/uid_map", std::to_string(user) + " " + std::to_string(user) + " 1\n"))
        return std::unexpected(failed("cannot map the user in the new namespace"));
    if (!writeProcFile("/proc/self/gid_map", std::to_string(group) + " " + std::to_string(group) + " 1\n"))
        return std::unexpected(failed("cannot map the group in the new namespace"));
    // What is mounted here stays here.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::unexpected(failed("cannot make the mounts of the new namespace its own"));
    // Of the rights the namespace gave, only the one to mount is kept: the files of the user stay as closed to
    // the process as they were.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct rights[_LINUX_CAPABILITY_U32S_3] = {};
    rights[CAP_TO_INDEX(CAP_SYS_ADMIN)].effective = CAP_TO_MASK(CAP_SYS_ADMIN);
    rights[CAP_TO_INDEX(CAP_SYS_ADMIN)].permitted = CAP_TO_MASK(CAP_SYS_ADMIN);
    if (::syscall(SYS_capset, &header, rights) != 0)
        return std::unexpected(failed("cannot give up the namespace's other rights (capset)"));
    return {};
}

void enterOwnUserNamespaceAsAsked() {
    const auto entered = enterOwnUserNamespace();
    asked = entered ? "" : entered.error();
}

std::optional<std::string> ownUserNamespaceAsked() { return asked; }

}  // namespace tavix::testing
