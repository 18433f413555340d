#include "render/ReplacedOwnerNote.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tavix {

std::optional<std::string> replacedOwnerNote(const ReplacedOwnership& replaced, const files::ProcessIdentity& who) {
    const files::OwnershipKept kept = files::ownershipKept(replaced.owner, who, replaced.newGroup);
    if (!kept.user && kept.group) return "替换后这个文件将归你所有（原属 " + replaced.userName + "）。";
    if (!kept.user)
        return "替换后这个文件将归你所有，所属组也将变为 " + replaced.newGroupName + "（原属 " + replaced.userName +
               "，组 " + replaced.groupName + "）。";
    if (!kept.group)
        return "替换后这个文件的所属组将变为 " + replaced.newGroupName + "（原为 " + replaced.groupName + "）。";
    return std::nullopt;
}

std::optional<std::string> replacedOwnerNoteFor(const std::filesystem::path& file, const files::ProcessIdentity& who) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // The new file is made beside the file itself, also when `file` is a link to it.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(file, error).parent_path();
    struct stat folderInfo {};
    const bool groupsFolder = !error && ::stat(folder.c_str(), &folderInfo) == 0 && (folderInfo.st_mode & S_ISGID);
    const gid_t ownGroup = who.groups.empty() ? ::getegid() : who.groups.front();
    const gid_t newGroup = groupsFolder ? folderInfo.st_gid : ownGroup;
    const files::FileOwner owner{info.st_uid, info.st_gid};
    return replacedOwnerNote(
        {owner, files::userName(owner.user), files::groupName(owner.group), newGroup, files::groupName(newGroup)}, who);
}

}  // namespace tavix
