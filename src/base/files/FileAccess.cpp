#include "base/files/FileAccess.h"

#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <endian.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace tavix::files {
namespace {

constexpr const char* kAccessListName = "system.posix_acl_access";

// What the bits hand on: rwx of owner, group class and others, and set-group-ID.
constexpr mode_t kHandedOnBits = 0777 | S_ISGID;

// The entry of the owning group in an access list in the system's format, or nothing where the list does
// not hold one it can read.
std::optional<size_t> owningGroupEntryAt(const std::string& list) {
    posix_acl_xattr_header header{};
    if (list.size() < sizeof header || (list.size() - sizeof header) % sizeof(posix_acl_xattr_entry) != 0)
        return std::nullopt;
    std::memcpy(&header, list.data(), sizeof header);
    if (le32toh(header.a_version) != POSIX_ACL_XATTR_VERSION) return std::nullopt;
    for (size_t at = sizeof header; at < list.size(); at += sizeof(posix_acl_xattr_entry)) {
        posix_acl_xattr_entry entry{};
        std::memcpy(&entry, list.data() + at, sizeof entry);
        if (le16toh(entry.e_tag) == ACL_GROUP_OBJ) return at;
    }
    return std::nullopt;
}

posix_acl_xattr_entry entryAt(const std::string& list, size_t at) {
    posix_acl_xattr_entry entry{};
    std::memcpy(&entry, list.data() + at, sizeof entry);
    return entry;
}

bool isMemberOf(const ProcessIdentity& who, gid_t group) {
    return std::find(who.groups.begin(), who.groups.end(), group) != who.groups.end();
}

}  // namespace

std::expected<FileAccess, int> fileAccessOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::unexpected(errno);
    FileAccess access{info.st_mode & kHandedOnBits, std::nullopt};
    std::string list;
    for (;;) {  // the list may grow between asking its size and reading it
        const ssize_t size = ::lgetxattr(path.c_str(), kAccessListName, nullptr, 0);
        if (size < 0) {
            if (errno == ENODATA || errno == ENOTSUP) return access;
            return std::unexpected(errno);
        }
        list.resize(size_t(size));
        const ssize_t read = ::lgetxattr(path.c_str(), kAccessListName, list.data(), list.size());
        if (read >= 0) {
            list.resize(size_t(read));
            break;
        }
        if (errno != ERANGE) return std::unexpected(errno);
    }
    access.accessList = std::move(list);
    return access;
}

mode_t owningGroupRights(const FileAccess& access) {
    if (access.accessList)
        if (const auto at = owningGroupEntryAt(*access.accessList))
            return le16toh(entryAt(*access.accessList, *at).e_perm) & 07;
    return (access.mode >> 3) & 07;
}

FileAccess handedOnAccess(const FileAccess& replaced, bool groupKept) {
    if (groupKept) return replaced;
    FileAccess handed = replaced;
    handed.mode &= ~mode_t(S_ISGID);
    const mode_t others = replaced.mode & 07;
    if (!handed.accessList) {
        handed.mode &= ~(mode_t(07 & ~others) << 3);
        return handed;
    }
    // Only the owning group's entry changes; the mask (the group class bits) still bounds the named entries.
    const auto at = owningGroupEntryAt(*handed.accessList);
    if (!at) {
        // A list this process cannot read is not handed on: the owning group's rights are held as without one,
        // and its named users and groups lose theirs.
        handed.accessList.reset();
        handed.mode = (handed.mode & ~mode_t(070)) | ((owningGroupRights(replaced) & others) << 3);
        return handed;
    }
    posix_acl_xattr_entry entry = entryAt(*handed.accessList, *at);
    entry.e_perm = htole16(le16toh(entry.e_perm) & others);
    std::memcpy(handed.accessList->data() + *at, &entry, sizeof entry);
    return handed;
}

bool applyFileAccess(int fd, const FileAccess& access) {
    if (access.accessList) {
        if (::fsetxattr(fd, kAccessListName, access.accessList->data(), access.accessList->size(), 0) != 0)
            return false;
    } else if (::fremovexattr(fd, kAccessListName) != 0 && errno != ENODATA && errno != ENOTSUP) {
        return false;
    }
    // With a list, its mask is the group class bits: the same bits leave the list as it was set.
    return ::fchmod(fd, access.mode & kHandedOnBits) == 0;
}

AccessKept accessKept(const FileOwner& replaced, const FileAccess& access, const ProcessIdentity& who,
                      const OwnershipKept& kept) {
    // A file given to another user is theirs to set, unless this process acts as every owner.
    const bool rights = !kept.user || replaced.user == who.user || who.actsAsEveryOwner;
    // Set-group-ID stays with the group it gives, and only one in that group (or with the right) may set it.
    const bool setGroupId = !(access.mode & S_ISGID) ||
                            (rights && kept.group && (who.mayKeepSetGroupId || isMemberOf(who, replaced.group)));
    return {rights, setGroupId};
}

}  // namespace tavix::files
