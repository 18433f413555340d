/*
 * Composes the note shown before an existing file is replaced. replacedOwnerNoteFor gathers the
 * old file's owner, group, names and access. It also works out the group a new file in its folder
 * would get. It hands all of this to the pure replacedOwnerNote, which asks files:: which of
 * owner, group and access this process keeps and joins one sentence per loss. An empty note
 * becomes no note.
 */
#include "render/ReplacedOwnerNote.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tavix {
namespace {

std::string ownerAndGroupNote(const ReplacedOwnership& replaced, const files::OwnershipKept& kept) {
    // Four cases: only the owner is lost; owner and group are lost; only the group changes;
    // everything kept gives an empty string.
    if (!kept.user && kept.group) return "替换后这个文件将归你所有（原属 " + replaced.userName + "）。";
    if (!kept.user)
        return "替换后这个文件将归你所有，所属组也将变为 " + replaced.newGroupName + "（原属 " + replaced.userName +
               "，组 " + replaced.groupName + "）。";
    if (!kept.group)
        return "替换后这个文件的所属组将变为 " + replaced.newGroupName + "（原为 " + replaced.groupName + "）。";
    return {};
}

}  // namespace

std::optional<std::string> replacedOwnerNote(const ReplacedOwnership& replaced, const files::ProcessIdentity& who) {
    const files::OwnershipKept kept = files::ownershipKept(replaced.owner, who, replaced.newGroup);
    std::string note = ownerAndGroupNote(replaced, kept);
    // Only a sentence that opens the note gets the leading 替换后, so later ones read on from the
    // first.
    const auto add = [&note](const std::string& sentence) { note += (note.empty() ? "替换后" : "") + sentence; };
    const files::FileAccess was = replaced.access.value_or(files::FileAccess{});
    const files::AccessKept access = files::accessKept(replaced.owner, was, who, kept);
    // Access that could not be read is reported as lost, whatever accessKept says about the empty
    // default.
    if (!replaced.access || !access.rights) {
        add("这个文件只有所有者能读写，原有的访问权限无法保留。");
    } else {
        // Only with another group, after the sentence that names it.
        const files::FileAccess handed = files::handedOnAccess(was, kept.group);
        if (files::owningGroupRights(handed) != files::owningGroupRights(was))
            note += replaced.newGroupName + " 组的成员只有其他用户的访问权限。";
        if (!access.setGroupId) add("这个文件的 setgid（设置组 ID）位不会保留。");
    }
    if (note.empty()) return std::nullopt;
    return note;
}

std::optional<std::string> replacedOwnerNoteFor(const std::filesystem::path& file, const files::ProcessIdentity& who) {
    struct stat info {};
    // stat follows links, so a link to a regular file counts; a missing path or a folder gives no
    // note.
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // The new file is made beside the file itself, also when `file` is a link to it.
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(file, error);
    const std::filesystem::path folder = target.parent_path();
    struct stat folderInfo {};
    // If canonical failed, the folder is not examined and the new group falls back to the user's
    // own.
    const bool groupsFolder = !error && ::stat(folder.c_str(), &folderInfo) == 0 && (folderInfo.st_mode & S_ISGID);
    // The identity's first group, or the process's effective group when it lists none.
    const gid_t ownGroup = who.groups.empty() ? ::getegid() : who.groups.front();
    const gid_t newGroup = groupsFolder ? folderInfo.st_gid : ownGroup;
    const files::FileOwner owner{info.st_uid, info.st_gid};
    const auto access = files::fileAccessOf(error ? file : target);
    const ReplacedOwnership replaced{
        owner,    files::userName(owner.user), files::groupName(owner.group),
        newGroup, files::groupName(newGroup),  access ? std::optional(*access) : std::nullopt};
    return replacedOwnerNote(replaced, who);
}

}  // namespace tavix
