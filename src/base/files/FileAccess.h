// Who may do what with a file beyond what its owner and group say: its permission bits with the
// set-group-ID bit, and its access control list where it has one (the "system.posix_acl_access" extended
// attribute, kept byte for byte as the system stores it). A file that replaces another hands this on
// (handedOnAccess, applyFileAccess); accessKept says beforehand what of it the replacement cannot keep, by
// the same rules the system applies.
// Thread: any.
#pragma once

#include "base/files/FileOwnership.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace tavix::files {

struct FileAccess {
    // rwx of the owner, the group class and the others (with an access list, the group class bits are its
    // mask), and S_ISGID; never set-user-ID or sticky, which are not handed on.
    mode_t mode = 0;
    // The access list in the system's own format, or none: the bits say everything.
    std::optional<std::string> accessList;
    bool operator==(const FileAccess&) const = default;
};

// The access of the file at `path` (a link is not followed: the caller names the file itself), or the errno
// of what failed. A file system without access lists gives none.
std::expected<FileAccess, int> fileAccessOf(const std::filesystem::path& path);

// The rights (rwx, as 07) of the file's owning group: its access list's entry for it, else the group bits.
mode_t owningGroupRights(const FileAccess& access);

// What a new file in the place of one with `replaced` gets. With the group kept: the same. With another
// group, that group's members get no more than everyone else had (the owning group's rights are held to the
// others'; an access list keeps its named users and groups), and set-group-ID, which would now give that
// other group's rights, is dropped.
FileAccess handedOnAccess(const FileAccess& replaced, bool groupKept);

// Gives the open file `fd` (its owner is this process, or this process acts as every owner) the access: its
// access list, or none (one it took from a folder's default list goes), then the bits. The system drops
// set-group-ID where this process may not set it. false, with errno, when the list or the bits could not be
// set: the caller decides what the file is left with.
bool applyFileAccess(int fd, const FileAccess& access);

// What a new file made by `who` in the place of `replaced` (owner, access) keeps of its access, given the
// owner and group it keeps (ownershipKept).
struct AccessKept {
    bool rights = true;      // the bits and the list; not where the file goes to a user it may not set them for
    bool setGroupId = true;  // where the file had it
    bool operator==(const AccessKept&) const = default;
};
AccessKept accessKept(const FileOwner& replaced, const FileAccess& access, const ProcessIdentity& who,
                      const OwnershipKept& kept);

}  // namespace tavix::files
