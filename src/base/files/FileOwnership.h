// Who owns a file, and how much of that a file made by this process in its place can keep. The system
// lets a process give a file it owns to another user only with the right to change owners (CAP_CHOWN,
// the superuser's); without it, the file stays its maker's and may only be handed to a group the maker
// belongs to. The prediction (ownershipKept) and the hand-over (handOnOwnership) follow the same rule, so
// that what the interface says before a file is replaced is what the replacement does.
// Thread: any.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace tavix::files {

struct FileOwner {
    uid_t user = 0;
    gid_t group = 0;
    bool operator==(const FileOwner&) const = default;
};

// The identity this process acts with on files: the effective user, the groups it belongs to (its
// effective group first, then its supplementary groups), whether it may give files to anyone (CAP_CHOWN),
// whether it may do what only a file's owner may (CAP_FOWNER: replace another user's file in a folder
// with the sticky bit, as /tmp has; set the permissions of a file it gave away) and whether it may set the
// set-group-ID bit of a file of a group it is not in (CAP_FSETID).
struct ProcessIdentity {
    uid_t user = 0;
    std::vector<gid_t> groups;
    bool mayChangeOwners = false;
    bool actsAsEveryOwner = false;
    bool mayKeepSetGroupId = false;
};

ProcessIdentity currentProcessIdentity();

// What a new file made by `who` can take over from `replaced`: its user and its group. `newGroup` is the
// group the new file starts with (the folder's, in a set-group-ID folder), which it keeps anyway.
struct OwnershipKept {
    bool user = true;
    bool group = true;
    bool operator==(const OwnershipKept&) const = default;
};
OwnershipKept ownershipKept(const FileOwner& replaced, const ProcessIdentity& who, gid_t newGroup);

// Gives the open file `fd` (made by this process) the user and group of `replaced` as far as the system
// lets this process: both, or else the group alone, or else nothing. Gives what the file now has.
FileOwner handOnOwnership(int fd, const FileOwner& replaced);

// The names the user database gives a user and a group; the number as text where it has none.
std::string userName(uid_t user);
std::string groupName(gid_t group);

}  // namespace tavix::files
