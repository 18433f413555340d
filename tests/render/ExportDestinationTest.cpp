// Where an export may write, as far as the file's and its folder's permissions go, and what a replaced file
// (its permission bits, its access list, its owner and group) hands on to the export that replaces it. The whole rule set (folders, devices, packages) is exercised through
// real exports in ExportRendererTest and the command line's tests.
#include "render/ExportDestination.h"

#include "base/files/FileOwnership.h"
#include "render/ReplacedOwnerNote.h"
#include "support/AccessLists.h"
#include "support/FileFixtures.h"
#include "support/MediaFixtures.h"
#include "support/FreshProcess.h"
#include "support/MissingRight.h"
#include "support/OrdinaryUser.h"
#include "support/OwnUserNamespace.h"
#include "support/OwnedFiles.h"
#include "support/PackageFixture.h"
#include "support/ScratchFolder.h"
#include "support/UnprivilegedFileAccess.h"

#include <gtest/gtest.h>

#include <array>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using fs::perms;
using testing::Ownership;
using testing::ownershipOf;
using testing::ScratchFolder;
using testing::writeOwnedFile;

perms permissionsOf(const fs::path& file) { return fs::status(file).permissions() & perms::all; }

class ExportDestinationTest : public ::testing::Test {
protected:
    ExportDestinationTest() {
        // The way in is open to every user; what each case locks is its own.
        fs::permissions(folder.path(), perms::all);
        fs::create_directory(package);
    }

    // A folder of the scratch folder owned by root and `group`, with `mode` (chmod's, special bits included).
    fs::path madeFolder(const std::string& name, gid_t group, mode_t mode) {
        const fs::path made = folder / name;
        fs::create_directory(made);
        EXPECT_EQ(::chown(made.c_str(), 0, group), 0) << made;
        EXPECT_EQ(::chmod(made.c_str(), mode), 0) << made;
        return made;
    }

    ScratchFolder folder;
    fs::path package = folder / "20250314-093015.recording";
};

// A file the user may not write is refused however it is reached, and so is a folder that takes no new file
// from them: the rename that replaces a file needs only its folder, and would undo a read-only mark.
TEST_F(ExportDestinationTest, AFileOrFolderTheUserMayNotWriteIsRefusedNamingIt) {
    testing::writeFile(folder / "read-only.mp4", "the earlier export");
    fs::permissions(folder / "read-only.mp4", perms::owner_read | perms::group_read | perms::others_read);
    fs::create_symlink("read-only.mp4", folder / "link.mp4");
    fs::create_directory(folder / "closed");
    fs::permissions(folder / "closed", perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
                                           perms::others_read | perms::others_exec);
    testing::writeFile(folder / "open.mp4", "writable");
    fs::permissions(folder / "open.mp4", perms::all);
    struct Case {
        fs::path destination;
        std::string refusal;  // empty: taken
    };
    const std::array<Case, 5> cases{{
        {folder / "read-only.mp4",
         "不能替换只读文件 " + (folder / "read-only.mp4").string() + "，请换一个文件名，或先允许写入它"},
        {folder / "link.mp4", "不能替换只读文件 " + (folder / "link.mp4").string() + "，请换一个文件名，或先允许写入它"},
        {folder / "closed" / "new.mp4",
         "没有在文件夹 " + (folder / "closed").string() + " 里建立文件的权限，请换一个位置"},
        {folder / "open.mp4", ""},
        {folder / "new.mp4", ""},
    }};
    const testing::UnprivilegedFileAccess asAUser;
    for (const Case& c : cases) {
        const auto checked = checkDestination(c.destination, package);
        if (c.refusal.empty()) {
            EXPECT_TRUE(checked) << c.destination << ": " << checked.error().description();
        } else {
            ASSERT_FALSE(checked) << c.destination;
            EXPECT_EQ(checked.error().kind, ExportError::Kind::refused);
            EXPECT_EQ(checked.error().description(), c.refusal);
        }
    }
    EXPECT_EQ(testing::readFile(folder / "read-only.mp4"), "the earlier export");
}

// The finished file takes the place of the one there with that file's permission bits: a private file stays
// private, a shared one shared, an executable one executable. Without a file there it keeps its own.
TEST_F(ExportDestinationTest, AReplacedFileKeepsItsPermissionBits) {
    struct Case {
        const char* name;
        perms mode;
    };
    const std::array<Case, 4> cases{{
        {"private.mp4", perms::owner_read | perms::owner_write},
        {"shared.mp4", perms::owner_read | perms::owner_write | perms::group_read | perms::group_write |
                           perms::others_read},
        {"script.mp4", perms::owner_all | perms::group_read | perms::group_exec},
        {"everyone.mp4", perms::all},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::writeFile(folder / c.name, "the earlier export");
        fs::permissions(folder / c.name, c.mode);
        testing::writeFile(folder / "finished", "the new export");
        fs::permissions(folder / "finished", perms::owner_read | perms::owner_write | perms::others_read);
        ASSERT_TRUE(moveOverDestination(folder / "finished", folder / c.name));
        EXPECT_EQ(testing::readFile(folder / c.name), "the new export");
        EXPECT_EQ(permissionsOf(folder / c.name), c.mode);
    }
    testing::writeFile(folder / "finished", "the new export");
    fs::permissions(folder / "finished", perms::owner_read | perms::owner_write | perms::group_read);
    ASSERT_TRUE(moveOverDestination(folder / "finished", folder / "new.mp4"));
    EXPECT_EQ(permissionsOf(folder / "new.mp4"), perms::owner_read | perms::owner_write | perms::group_read);
}

// A file made read-only while the export ran is not replaced in the end: it stays as it is, and so does the
// finished file, which its temporary's holder removes.
TEST_F(ExportDestinationTest, AFileMadeReadOnlyDuringTheExportIsLeftAsItIs) {
    const perms readOnly = perms::owner_read | perms::group_read | perms::others_read;
    testing::writeFile(folder / "out.mp4", "the earlier export");
    fs::permissions(folder / "out.mp4", readOnly);
    testing::writeFile(folder / "finished", "the new export");
    fs::permissions(folder / "finished", perms::all);
    {
        const testing::UnprivilegedFileAccess asAUser;
        const auto moved = moveOverDestination(folder / "finished", folder / "out.mp4");
        ASSERT_FALSE(moved);
        EXPECT_EQ(moved.error().description(),
                  "不能替换只读文件 " + (folder / "out.mp4").string() + "，请换一个文件名，或先允许写入它");
    }
    EXPECT_EQ(testing::readFile(folder / "out.mp4"), "the earlier export");
    EXPECT_EQ(permissionsOf(folder / "out.mp4"), readOnly);
    EXPECT_EQ(testing::readFile(folder / "finished"), "the new export");
    EXPECT_EQ(permissionsOf(folder / "finished"), perms::all) << "untouched";
}

// One who may write a read-only file (the superuser, or for an ordinary user's file the root of their own user
// namespace) replaces it, and it stays read-only.
TEST_F(ExportDestinationTest, OneWhoMayWriteAReadOnlyFileReplacesItAndItStaysReadOnly) {
    TAVIX_AS_ROOT_OR_ROOT_OF_OWN_USER_NAMESPACE("only the superuser may write a read-only file");
    const perms readOnly = perms::owner_read | perms::group_read | perms::others_read;
    testing::writeFile(folder / "out.mp4", "the earlier export");
    fs::permissions(folder / "out.mp4", readOnly);
    testing::writeFile(folder / "finished", "the new export");
    ASSERT_TRUE(moveOverDestination(folder / "finished", folder / "out.mp4"));
    EXPECT_EQ(testing::readFile(folder / "out.mp4"), "the new export");
    EXPECT_EQ(permissionsOf(folder / "out.mp4"), readOnly);
}

// What an export does at its end, as the process it runs in: checks the destination, asks what the replace
// question would add, writes its finished file beside the destination and renames it over. Gives the note
// ("" for none), or what failed.
std::string replaceAsAnExport(const fs::path& destination, const fs::path& package) {
    const auto target = checkDestination(destination, package);
    if (!target) return "refused: " + target.error().description();
    const std::string note = replacedOwnerNoteFor(destination).value_or("");
    auto finished = makeExportTemporary(*target, kMuxTemporaryPrefix, "mp4");
    if (!finished) return "no temporary: " + finished.error().description();
    testing::writeFile(finished->path(), "the new export");
    if (auto moved = moveOverDestination(finished->path(), *target); !moved)
        return "not moved: " + moved.error().description();
    finished->keep();
    return note;
}

// replaceAsAnExport in a fresh process (of another user): the package, then the destinations; the notes, a line each.
constexpr const char* kReplaceAsAnExport = "replace-as-an-export";
std::string replaceEachAsAnExport(const std::vector<std::string>& arguments) {
    std::string notes;
    for (size_t i = 1; i < arguments.size(); ++i) notes += replaceAsAnExport(arguments[i], arguments.at(0)) + "\n";
    return notes;
}
const testing::FreshProcessWork replaceAsAnExportWork(kReplaceAsAnExport, replaceEachAsAnExport);

// As the superuser, a replaced file stays whose it was: another user's private file stays private to them,
// and a file shared with a group stays shared. Nothing to warn of before. A set-user-ID bit is not handed on
// with the owner (the video is no program of theirs), and a link leads to the file whose owner is kept.
TEST_F(ExportDestinationTest, AsTheSuperuserAReplacedFileKeepsItsOwnerGroupAndMode) {
    TAVIX_NEEDS_RIGHT(files::currentProcessIdentity().mayChangeOwners,
                      "only a process that may give files to other users (the superuser) keeps them theirs, and the "
                      "tests do not run as one");
    constexpr uid_t kNobody = testing::UnprivilegedFileAccess::kNobody;
    constexpr gid_t kNoGroup = testing::UnprivilegedFileAccess::kNoGroup;
    constexpr uid_t kAnn = 1234;  // a user without a name in the user database
    constexpr gid_t kUsers = 100;
    struct Case {
        const char* name;
        Ownership before;
        Ownership after;
    };
    const std::array<Case, 4> cases{{
        {"nobody's.mp4", {kNobody, kNoGroup, 0600}, {kNobody, kNoGroup, 0600}},
        {"shared.mp4", {0, kUsers, 0660}, {0, kUsers, 0660}},
        {"ann's.mp4", {kAnn, kAnn, 0640}, {kAnn, kAnn, 0640}},
        {"set-user-id.mp4", {kNobody, kNoGroup, 04755}, {kNobody, kNoGroup, 0755}},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeOwnedFile(folder / c.name, c.before);
        EXPECT_EQ(replaceAsAnExport(folder / c.name, package), "");
        EXPECT_EQ(testing::readFile(folder / c.name), "the new export");
        EXPECT_EQ(ownershipOf(folder / c.name), c.after);
    }
    // The superuser acts as every owner: another user's file in a sticky folder is replaced, and stays theirs.
    fs::create_directory(folder / "sticky");
    fs::permissions(folder / "sticky", perms::all | perms::sticky_bit);
    writeOwnedFile(folder / "sticky" / "nobody's.mp4", {kNobody, kNoGroup, 0600});
    EXPECT_EQ(replaceAsAnExport(folder / "sticky" / "nobody's.mp4", package), "");
    EXPECT_EQ(ownershipOf(folder / "sticky" / "nobody's.mp4"), (Ownership{kNobody, kNoGroup, 0600}));

    writeOwnedFile(folder / "pointed.mp4", {kNobody, kNoGroup, 0600});
    fs::create_symlink("pointed.mp4", folder / "link.mp4");
    EXPECT_EQ(replaceAsAnExport(folder / "link.mp4", package), "");
    EXPECT_TRUE(fs::is_symlink(folder / "link.mp4"));
    EXPECT_EQ(testing::readFile(folder / "pointed.mp4"), "the new export");
    EXPECT_EQ(ownershipOf(folder / "pointed.mp4"), (Ownership{kNobody, kNoGroup, 0600}));
    EXPECT_TRUE(testing::leftoverTemporaries(folder.path()).empty());
}

// An ordinary user, a member of "users", in folders shared with that group: the new file is theirs, takes
// the replaced file's group where they are in it (or the folder gives it), and keeps the mode bits (another
// group it takes gets no more than everyone else had). The replace question says beforehand exactly what is
// not kept. Another user's file in a sticky folder, which
// the rename at the end could not replace, is refused before the export starts.
TEST_F(ExportDestinationTest, AsAnOrdinaryUserAReplacedFileKeepsItsGroupWhereTheUserMayGiveItAndTheQuestionSaysTheRest) {
    const auto [user, reason] = testing::ordinaryUser();
    TAVIX_NEEDS_RIGHT(user, reason);
    constexpr uid_t kUser = testing::OrdinaryUser::kUser;
    constexpr gid_t kGroup = testing::OrdinaryUser::kGroup;
    constexpr uid_t kAnn = 1234;
    const gid_t users = user->sharedGroup;
    // A folder of the group, one that gives its group (root's) to every new file in it, and one where each
    // may replace only their own files (the sticky bit, as /tmp has).
    const fs::path shared = madeFolder("shared", users, 0775);
    const fs::path grouping = madeFolder("grouping", 0, 02777);
    const fs::path sticky = madeFolder("sticky", 0, 01777);
    struct Case {
        fs::path file;
        Ownership before;
        Ownership after;
        std::string note;  // or why it is refused, and stays as it was
    };
    const std::vector<Case> cases{
        {shared / "root's.mp4", {0, users, 0660}, {kUser, users, 0660}, "替换后这个文件将归你所有（原属 root）。"},
        {shared / "own.mp4", {kUser, kGroup, 0640}, {kUser, kGroup, 0640}, ""},
        {shared / "own-shared.mp4", {kUser, users, 0600}, {kUser, users, 0600}, ""},
        {shared / "ann's.mp4", {kAnn, users, 0664}, {kUser, users, 0664}, "替换后这个文件将归你所有（原属 1234）。"},
        {shared / "root-only.mp4", {0, 0, 0666}, {kUser, kGroup, 0666},
         "替换后这个文件将归你所有，所属组也将变为 nogroup（原属 root，组 root）。"},
        {shared / "own-of-root.mp4", {kUser, 0, 0640}, {kUser, kGroup, 0600},
         "替换后这个文件的所属组将变为 nogroup（原为 root）。nogroup 组的成员只有其他用户的访问权限。"},
        {grouping / "root's.mp4", {0, 0, 0666}, {kUser, 0, 0666}, "替换后这个文件将归你所有（原属 root）。"},
        {sticky / "own.mp4", {kUser, users, 0640}, {kUser, users, 0640}, ""},
        {sticky / "root's.mp4", {0, users, 0660}, {0, users, 0660},
         "refused: 不能替换 " + (sticky / "root's.mp4").string() + "：它属于 root，而文件夹 " + sticky.string() +
             " 只允许文件的所有者替换它，请换一个文件名"},
    };
    for (const Case& c : cases) writeOwnedFile(c.file, c.before);
    std::vector<std::string> arguments{package.string()};
    for (const Case& c : cases) arguments.push_back(c.file.string());
    const std::string said = testing::runAsOrdinaryUser(*user, kReplaceAsAnExport, arguments);
    std::string expected;
    for (const Case& c : cases) expected += c.note + "\n";
    EXPECT_EQ(said, expected);
    for (const Case& c : cases) {
        EXPECT_EQ(testing::readFile(c.file), c.note.starts_with("refused") ? "the earlier export" : "the new export")
            << c.file;
        EXPECT_EQ(ownershipOf(c.file), c.after) << c.file;
    }
    for (const fs::path& place : {shared, grouping, sticky}) EXPECT_TRUE(testing::leftoverTemporaries(place).empty());
}

// As the superuser, a replaced file keeps its access list and its set-group-ID bit as they were: a named user
// keeps the rights the list gave, the owning group gains nothing (the list's mask stays its mask). In a folder
// that gives new files a default list, a file without a list stays without one and one that took it keeps
// it. A file marked unchangeable is refused for that, before the export starts.
TEST_F(ExportDestinationTest, AsTheSuperuserAReplacedFileKeepsItsAccessListAndSetGroupId) {
    TAVIX_NEEDS_RIGHT(files::currentProcessIdentity().mayChangeOwners,
                      "only a process that may give files to other users (the superuser) keeps them theirs, and the "
                      "tests do not run as one");
    constexpr uid_t kNobody = testing::UnprivilegedFileAccess::kNobody;
    constexpr gid_t kNoGroup = testing::UnprivilegedFileAccess::kNoGroup;
    constexpr gid_t kUsers = 100;
    const fs::path inheriting = folder / "inheriting";
    fs::create_directory(inheriting);
    writeOwnedFile(inheriting / "plain.mp4", {0, 0, 0640});
    testing::setAccessList(inheriting, "-d -m u:daemon:rw,g::r,o::-");
    testing::writeFile(inheriting / "inherited.mp4", "the earlier export");
    writeOwnedFile(folder / "daemon-may-write.mp4", {0, 0, 0640});
    testing::setAccessList(folder / "daemon-may-write.mp4", "-m u:daemon:rw");
    writeOwnedFile(folder / "nobody's-shared.mp4", {kNobody, kNoGroup, 0600});
    testing::setAccessList(folder / "nobody's-shared.mp4", "-m g:users:r");
    writeOwnedFile(folder / "set-group-id.mp4", {kNobody, kUsers, 02755});
    const std::array<fs::path, 5> files{folder / "daemon-may-write.mp4", folder / "nobody's-shared.mp4",
                                        folder / "set-group-id.mp4", inheriting / "plain.mp4",
                                        inheriting / "inherited.mp4"};
    ASSERT_EQ(testing::accessListOf(files[0]), "user::rw-\nuser:1:rw-\ngroup::r--\nmask::rw-\nother::---\n\n");
    ASSERT_EQ(testing::accessListOf(files[4]), "user::rw-\nuser:1:rw-\ngroup::r--\nmask::rw-\nother::---\n\n")
        << "the folder's default list";
    for (const fs::path& file : files) {
        SCOPED_TRACE(file);
        const Ownership ownership = ownershipOf(file);
        const std::string list = testing::accessListOf(file);
        EXPECT_EQ(replaceAsAnExport(file, package), "");
        EXPECT_EQ(testing::readFile(file), "the new export");
        EXPECT_EQ(ownershipOf(file), ownership);
        EXPECT_EQ(testing::accessListOf(file), list);
    }
    EXPECT_EQ(ownershipOf(files[2]), (Ownership{kNobody, kUsers, 02755}));

    writeOwnedFile(folder / "unchangeable.mp4", {0, 0, 0644});
    ASSERT_EQ(media::testing::runCommand(
                  "chattr +i '" + (folder / "unchangeable.mp4").string() + "' 2>&1 && echo marked", false),
              "marked\n")
        << "the scratch folder's file system must take the immutable mark";
    EXPECT_EQ(replaceAsAnExport(folder / "unchangeable.mp4", package),
              "refused: 不能替换 " + (folder / "unchangeable.mp4").string() + "：它被设为不可更改，请换一个文件名");
    media::testing::runCommand("chattr -i '" + (folder / "unchangeable.mp4").string() + "'");
    EXPECT_EQ(testing::readFile(folder / "unchangeable.mp4"), "the earlier export");
    for (const fs::path& place : {folder.path(), inheriting}) EXPECT_TRUE(testing::leftoverTemporaries(place).empty());
}

// An ordinary member of "users": their own file keeps its access list and its set-group-ID bit; one whose
// group they left takes their group, whose members get no more than everyone else had; a set-group-ID bit of
// a group they are not in is not kept, and the question says so. Another user's private file is refused as
// such, not as read-only; their own read-only file as read-only.
TEST_F(ExportDestinationTest,
       AsAnOrdinaryUserAReplacedFileKeepsItsAccessWhereTheUserMaySetItAndTheQuestionSaysTheRest) {
    const auto [user, reason] = testing::ordinaryUser();
    TAVIX_NEEDS_RIGHT(user, reason);
    constexpr uid_t kUser = testing::OrdinaryUser::kUser;
    constexpr gid_t kGroup = testing::OrdinaryUser::kGroup;
    const gid_t users = user->sharedGroup;
    const fs::path shared = madeFolder("shared", users, 0775);
    const fs::path grouping = madeFolder("grouping", 0, 02777);
    struct Case {
        fs::path file;
        Ownership before;
        std::string list;  // setfacl -m, or "" for none
        Ownership after;
        std::string listAfter;  // "": as before
        std::string note;       // or why it is refused, and stays as it was
    };
    const std::vector<Case> cases{
        {shared / "own.mp4", {kUser, kGroup, 0640}, "u:daemon:rw", {kUser, kGroup, 0660}, "", ""},
        {shared / "own-set-group-id.mp4", {kUser, users, 02750}, "", {kUser, users, 02750}, "", ""},
        {shared / "own-of-root.mp4",
         {kUser, 0, 0640},
         "u:daemon:rw",
         {kUser, kGroup, 0660},
         "user::rw-\nuser:1:rw-\ngroup::---\nmask::rw-\nother::---\n\n",
         "替换后这个文件的所属组将变为 nogroup（原为 root）。nogroup 组的成员只有其他用户的访问权限。"},
        {grouping / "root's-set-group-id.mp4",
         {0, 0, 02777},
         "",
         {kUser, 0, 0777},
         "",
         "替换后这个文件将归你所有（原属 root）。这个文件的 setgid（设置组 ID）位不会保留。"},
        {shared / "root's-private.mp4",
         {0, 0, 0600},
         "",
         {0, 0, 0600},
         "",
         "refused: 不能替换 " + (shared / "root's-private.mp4").string() +
             "：它属于 root，你没有写入它的权限，请换一个文件名"},
        {shared / "own-read-only.mp4",
         {kUser, kGroup, 0440},
         "",
         {kUser, kGroup, 0440},
         "",
         "refused: 不能替换只读文件 " + (shared / "own-read-only.mp4").string() + "，请换一个文件名，或先允许写入它"},
    };
    std::vector<std::string> listsBefore;
    for (const Case& c : cases) {
        writeOwnedFile(c.file, c.before);
        if (!c.list.empty()) testing::setAccessList(c.file, "-m " + c.list);
        listsBefore.push_back(testing::accessListOf(c.file));
    }
    std::vector<std::string> arguments{package.string()};
    for (const Case& c : cases) arguments.push_back(c.file.string());
    const std::string said = testing::runAsOrdinaryUser(*user, kReplaceAsAnExport, arguments);
    std::string expected;
    for (const Case& c : cases) expected += c.note + "\n";
    EXPECT_EQ(said, expected);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(testing::readFile(c.file), c.note.starts_with("refused") ? "the earlier export" : "the new export")
            << c.file;
        EXPECT_EQ(ownershipOf(c.file), c.after) << c.file;
        EXPECT_EQ(testing::accessListOf(c.file), c.listAfter.empty() ? listsBefore[i] : c.listAfter) << c.file;
    }
    for (const fs::path& place : {shared, grouping}) EXPECT_TRUE(testing::leftoverTemporaries(place).empty());
}

}  // namespace
}  // namespace tavix
