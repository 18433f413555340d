#include "base/files/FileOwnership.h"

#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tavix::files {
namespace {

// A user or group record larger than this is not looked up: its number is shown instead.
constexpr size_t kLargestRecordBytes = size_t(1) << 20;

// Whether a right is in this thread's effective capabilities (a process run by the superuser has them all,
// unless a container or a sandbox took some away).
bool hasCapability(int capability) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &header, data) != 0) return ::geteuid() == 0;
    return (data[CAP_TO_INDEX(capability)].effective & CAP_TO_MASK(capability)) != 0;
}

// Runs a user-database lookup (getpwuid_r, getgrgid_r) into `buffer`, grown while the record does not fit
// (a group with many members); true when it ran (found or not).
template <typename LookUp>
bool lookUpRecord(int suggestedSize, std::vector<char>& buffer, LookUp&& lookUp) {
    const long suggested = ::sysconf(suggestedSize);
    buffer.resize(suggested > 0 ? size_t(suggested) : size_t(16384));
    for (;;) {
        const int result = lookUp();
        if (result != ERANGE) return result == 0;
        if (buffer.size() >= kLargestRecordBytes) return false;
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

ProcessIdentity currentProcessIdentity() {
    ProcessIdentity who;
    who.user = ::geteuid();
    who.groups.push_back(::getegid());
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> supplementary(static_cast<size_t>(count));
        const int got = ::getgroups(count, supplementary.data());
        if (got > 0) who.groups.insert(who.groups.end(), supplementary.begin(), supplementary.begin() + got);
    }
    who.mayChangeOwners = hasCapability(CAP_CHOWN);
    who.actsAsEveryOwner = hasCapability(CAP_FOWNER);
    who.mayKeepSetGroupId = hasCapability(CAP_FSETID);
    return who;
}

OwnershipKept ownershipKept(const FileOwner& replaced, const ProcessIdentity& who, gid_t newGroup) {
    if (who.mayChangeOwners) return {};
    const bool member = std::find(who.groups.begin(), who.groups.end(), replaced.group) != who.groups.end();
    return {replaced.user == who.user, member || replaced.group == newGroup};
}

FileOwner handOnOwnership(int fd, const FileOwner& replaced) {
    if (::fchown(fd, replaced.user, replaced.group) != 0) ::fchown(fd, uid_t(-1), replaced.group);
    struct stat info {};
    if (::fstat(fd, &info) != 0) return {uid_t(-1), gid_t(-1)};
    return {info.st_uid, info.st_gid};
}

std::string userName(uid_t user) {
    std::vector<char> buffer;
    passwd record{};
    passwd* found = nullptr;
    const auto lookUp = [&] { return ::getpwuid_r(user, &record, buffer.data(), buffer.size(), &found); };
    if (lookUpRecord(_SC_GETPW_R_SIZE_MAX, buffer, lookUp) && found && found->pw_name && *found->pw_name)
        return found->pw_name;
    return std::to_string(user);
}

std::string groupName(gid_t group) {
    std::vector<char> buffer;
    struct group record {};
    struct group* found = nullptr;
    const auto lookUp = [&] { return ::getgrgid_r(group, &record, buffer.data(), buffer.size(), &found); };
    if (lookUpRecord(_SC_GETGR_R_SIZE_MAX, buffer, lookUp) && found && found->gr_name && *found->gr_name)
        return found->gr_name;
    return std::to_string(group);
}

}  // namespace tavix::files
