// What the question before an export replaces an existing file adds when the new file cannot keep all of
// the old one's owner, group and access: this process may not give files away (only the superuser may), so
// the file becomes the user's, or takes the user's group (whose members then get no more than everyone else
// had); it may not set the set-group-ID bit of a group it is not in; it may not set the access of a file it
// gave away without acting as every owner. Nothing to add when all is kept.
// Thread: any. replacedOwnerNote is pure; replacedOwnerNoteFor reads the file system and the user database.
#pragma once

#include "base/files/FileAccess.h"
#include "base/files/FileOwnership.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tavix {

// The file that would be replaced, and the group a new file in its folder starts with.
struct ReplacedOwnership {
    files::FileOwner owner;
    std::string userName;
    std::string groupName;
    gid_t newGroup = 0;  // the folder's in a set-group-ID folder, else the user's own
    std::string newGroupName;
    // Its permission bits and access list; none where they could not be read (the new file is then left to
    // its owner alone).
    std::optional<files::FileAccess> access = files::FileAccess{};
};

// For example "替换后这个文件将归你所有（原属 root）。"; nothing when `who` keeps owner, group and access.
std::optional<std::string> replacedOwnerNote(const ReplacedOwnership& replaced, const files::ProcessIdentity& who);

// The note for the file at `file` (where a link leads, the file it leads to) replaced by `who` (this process
// unless given); nothing when there is no such file.
std::optional<std::string> replacedOwnerNoteFor(const std::filesystem::path& file,
                                                const files::ProcessIdentity& who = files::currentProcessIdentity());

}  // namespace tavix
