// What a file that replaces another takes over of its access: its access list as the system stored it and its
// permission bits with set-group-ID, on real files (lists set and shown by setfacl and getfacl); with another
// group, no more for that group than everyone else had; and what of it a process cannot keep.
#include "base/files/FileAccess.h"

#include "support/AccessLists.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavix::files {
namespace {

namespace fs = std::filesystem;
using testing::accessListOf;
using testing::ScratchFolder;
using testing::setAccessList;

mode_t modeOf(const fs::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The earlier file, made with its bits and list (setfacl options, or none).
fs::path makeReplaced(const fs::path& file, mode_t mode, const std::string& list) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0) << file;
    EXPECT_EQ(::fchmod(fd, mode), 0) << file;
    ::close(fd);
    if (!list.empty()) setAccessList(file, "-m " + list);
    return file;
}

// A new file in `folder` (which gives new files its default list) given `access`; the list and bits it has.
struct Applied {
    bool applied = false;
    std::string list;
    mode_t mode = 0;
};
Applied applyToNewFile(const fs::path& file, const FileAccess& access) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    EXPECT_GE(fd, 0) << file;
    const bool applied = applyFileAccess(fd, access);
    ::close(fd);
    return {applied, accessListOf(file), modeOf(file)};
}

class FileAccessTest : public ::testing::Test {
protected:
    FileAccessTest() {
        fs::create_directory(replaced);
        fs::create_directory(inheriting);
        // Every new file here starts with a list of its own, which the replacement must not keep.
        setAccessList(inheriting, "-d -m u:1234:rwx,g::rwx,o::r");
    }

    ScratchFolder folder;
    fs::path replaced = folder / "replaced";
    fs::path inheriting = folder / "inheriting";
};

// With its group kept, the new file has the replaced one's list byte for byte and its bits: named users keep
// their rights and the owning group no more than it had (the mask stays the mask); a file without a list
// drops the one its folder gave it; set-group-ID stays.
TEST_F(FileAccessTest, AReplacementKeepsTheListAndBitsAsTheyWere) {
    struct Case {
        const char* name;
        mode_t mode;
        const char* list;  // setfacl -m, or "" for none
    };
    const std::array<Case, 5> cases{{
        {"a named user may write", 0640, "u:daemon:rw"},
        {"a named group and user", 0750, "g:users:rwx,u:1234:r"},
        {"no list", 0640, ""},
        {"set-group-ID", 02755, ""},
        {"set-group-ID with a list", 02750, "u:daemon:rx"},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path earlier = makeReplaced(replaced / c.name, c.mode, c.list);
        const auto access = fileAccessOf(earlier);
        ASSERT_TRUE(access);
        EXPECT_EQ(access->accessList.has_value(), *c.list != '\0');
        const Applied made = applyToNewFile(inheriting / c.name, handedOnAccess(*access, true));
        EXPECT_TRUE(made.applied);
        EXPECT_EQ(made.list, accessListOf(earlier));
        EXPECT_EQ(made.mode, modeOf(earlier));
        EXPECT_EQ(fileAccessOf(inheriting / c.name), access) << "the list as the system stored it";
    }
}

// With another group, that group's members get no more than everyone else had: the owning group's rights are
// held to the others' (in a list, its own entry; named users and groups and the mask stay), and set-group-ID,
// which would give that other group's rights, goes.
TEST_F(FileAccessTest, AnotherGroupGetsNoMoreThanEveryoneElseHad) {
    struct Case {
        const char* name;
        mode_t mode;
        const char* list;
        mode_t after;
        const char* listAfter;
    };
    const std::array<Case, 4> cases{{
        {"private to the group", 0640, "", 0600, "user::rw-\ngroup::---\nother::---\n\n"},
        {"readable by all", 0664, "", 0644, "user::rw-\ngroup::r--\nother::r--\n\n"},
        {"set-group-ID", 02775, "", 0755, "user::rwx\ngroup::r-x\nother::r-x\n\n"},
        {"a named user may write", 0640, "u:daemon:rw", 0660,
         "user::rw-\nuser:1:rw-\ngroup::---\nmask::rw-\nother::---\n\n"},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto access = fileAccessOf(makeReplaced(replaced / c.name, c.mode, c.list));
        ASSERT_TRUE(access);
        const FileAccess handed = handedOnAccess(*access, false);
        EXPECT_EQ(owningGroupRights(handed), owningGroupRights(*access) & c.mode & 07);
        const Applied made = applyToNewFile(inheriting / c.name, handed);
        EXPECT_TRUE(made.applied);
        EXPECT_EQ(made.list, c.listAfter);
        EXPECT_EQ(made.mode, c.after);
    }
}

// What a process keeps of the access of a file it replaces, given the owner and group it keeps: its rights
// unless it gave the file to another user without acting as every owner; set-group-ID where the group stays
// and the process is in it or may set it for any group.
TEST(FileAccessKeptTest, SetGroupIdAndRightsAsTheSystemLetsTheProcessSetThem) {
    constexpr uid_t kRoot = 0;
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kRootGroup = 0;
    constexpr gid_t kUsers = 100;
    constexpr gid_t kNoGroup = 65534;
    const ProcessIdentity superuser{kRoot, {kRootGroup}, true, true, true};
    const ProcessIdentity memberOfUsers{kNobody, {kNoGroup, kUsers}, false, false, false};
    const ProcessIdentity givenOnlyTheOwners{kNobody, {kNoGroup}, true, false, false};  // CAP_CHOWN alone
    struct Case {
        const char* name;
        ProcessIdentity who;
        FileOwner owner;
        mode_t mode;
        gid_t newGroup;
        AccessKept kept;
    };
    const std::array<Case, 8> cases{{
        {"the superuser over another's set-group-ID file",
         superuser,
         {kNobody, kUsers},
         02755,
         kRootGroup,
         {true, true}},
        {"a user over their own set-group-ID file", memberOfUsers, {kNobody, kNoGroup}, 02755, kNoGroup, {true, true}},
        {"of another of their groups", memberOfUsers, {kNobody, kUsers}, 02775, kNoGroup, {true, true}},
        {"of a group they left", memberOfUsers, {kNobody, kRootGroup}, 02775, kNoGroup, {true, false}},
        {"of a group a folder gives, which they are not in",
         memberOfUsers,
         {kRoot, kRootGroup},
         02777,
         kRootGroup,
         {true, false}},
        {"without set-group-ID", memberOfUsers, {kRoot, kRootGroup}, 0666, kNoGroup, {true, true}},
        {"a file given away that is no longer the process's to set",
         givenOnlyTheOwners,
         {kRoot, kUsers},
         0660,
         kNoGroup,
         {false, true}},
        {"and its set-group-ID", givenOnlyTheOwners, {kRoot, kUsers}, 02770, kNoGroup, {false, false}},
    }};
    for (const Case& c : cases) {
        const OwnershipKept owner = ownershipKept(c.owner, c.who, c.newGroup);
        const AccessKept kept = accessKept(c.owner, FileAccess{c.mode, std::nullopt}, c.who, owner);
        EXPECT_EQ(kept.rights, c.kept.rights) << c.name;
        EXPECT_EQ(kept.setGroupId, c.kept.setGroupId) << c.name;
    }
}

}  // namespace
}  // namespace tavix::files
