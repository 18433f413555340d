// What the question before an export replaces a file says about the file's owner and group: nothing when the
// replacement keeps both, else what the file will belong to. The prediction is checked against real
// replacements, as root and as an ordinary user, in ExportDestinationTest.
#include "render/ReplacedOwnerNote.h"

#include <gtest/gtest.h>

#include <array>

namespace tavix {
namespace {

constexpr uid_t kRoot = 0;
constexpr uid_t kNobody = 65534;
constexpr uid_t kAnn = 1234;  // another user, without a name in the user database
constexpr gid_t kRootGroup = 0;
constexpr gid_t kUsers = 100;
constexpr gid_t kNoGroup = 65534;

std::string nameOf(gid_t id) {
    switch (id) {
        case kRootGroup:
            return "root";
        case kUsers:
            return "users";
        case kNoGroup:
            return "nogroup";
        default:
            return std::to_string(id);
    }
}

TEST(ReplacedOwnerNoteTest, SaysWhatTheFileWillBelongToWhenTheReplacementCannotKeepIt) {
    const files::ProcessIdentity superuser{kRoot, {kRootGroup}, true, true};
    const files::ProcessIdentity memberOfUsers{kNobody, {kNoGroup, kUsers}, false, false};
    const files::ProcessIdentity rootWithoutTheRight{kRoot, {kRootGroup}, false, false};  // a confined container
    const files::ProcessIdentity givenTheRight{kNobody, {kNoGroup}, true, false};
    struct Case {
        const char* name;
        files::ProcessIdentity who;
        files::FileOwner owner;
        gid_t newGroup;
        const char* note;  // nullptr: nothing to add
    };
    const std::array<Case, 10> cases{{
        {"the superuser over nobody's private file", superuser, {kNobody, kNoGroup}, kRootGroup, nullptr},
        {"the superuser over a shared file", superuser, {kRoot, kUsers}, kRootGroup, nullptr},
        {"a member of users over root's file of users", memberOfUsers, {kRoot, kUsers}, kNoGroup,
         "替换后这个文件将归你所有（原属 root）。"},
        {"over the user's own file", memberOfUsers, {kNobody, kNoGroup}, kNoGroup, nullptr},
        {"over the user's own file of another of their groups", memberOfUsers, {kNobody, kUsers}, kNoGroup, nullptr},
        {"over the user's own file of a group they left", memberOfUsers, {kNobody, kRootGroup}, kNoGroup,
         "替换后这个文件的所属组将变为 nogroup（原为 root）。"},
        {"over another user's file of a group they are not in", memberOfUsers, {kAnn, kAnn}, kNoGroup,
         "替换后这个文件将归你所有，所属组也将变为 nogroup（原属 1234，组 1234）。"},
        // A set-group-ID folder gives every new file its group: that much is kept without any right.
        {"in a folder that gives its group to new files", memberOfUsers, {kRoot, kRootGroup}, kRootGroup,
         "替换后这个文件将归你所有（原属 root）。"},
        {"the superuser without the right to change owners", rootWithoutTheRight, {kNobody, kNoGroup}, kRootGroup,
         "替换后这个文件将归你所有，所属组也将变为 root（原属 nobody，组 nogroup）。"},
        // It gives the file back to its owner, but may then no longer set its access: the file stays private.
        {"a user given the right to change owners", givenTheRight, {kRoot, kUsers}, kNoGroup,
         "替换后这个文件只有所有者能读写，原有的访问权限无法保留。"},
    }};
    for (const Case& c : cases) {
        const ReplacedOwnership replaced{c.owner, c.owner.user == kRoot ? "root"
                                                  : c.owner.user == kNobody ? "nobody"
                                                                            : std::to_string(c.owner.user),
                                         nameOf(c.owner.group), c.newGroup, nameOf(c.newGroup)};
        const auto note = replacedOwnerNote(replaced, c.who);
        if (c.note)
            EXPECT_EQ(note, c.note) << c.name;
        else
            EXPECT_EQ(note, std::nullopt) << c.name;
    }
}

// What it says of the access: the members of a group the file takes get no more than everyone else had, a
// set-group-ID bit the user may not set is not kept, access that cannot be read is not kept at all; nothing
// where all is kept.
TEST(ReplacedOwnerNoteTest, SaysWhatOfTheAccessTheReplacementCannotKeep) {
    const files::ProcessIdentity superuser{kRoot, {kRootGroup}, true, true, true};
    const files::ProcessIdentity memberOfUsers{kNobody, {kNoGroup, kUsers}, false, false, false};
    struct Case {
        const char* name;
        files::ProcessIdentity who;
        files::FileOwner owner;
        mode_t mode;
        gid_t newGroup;
        const char* note;  // nullptr: nothing to add
    };
    const std::array<Case, 6> cases{{
        {"the superuser over another's set-group-ID file", superuser, {kNobody, kUsers}, 02755, kRootGroup, nullptr},
        {"over the user's own set-group-ID file", memberOfUsers, {kNobody, kNoGroup}, 02755, kNoGroup, nullptr},
        {"over the user's own file of a group they left, which that group could read",
         memberOfUsers,
         {kNobody, kRootGroup},
         0640,
         kNoGroup,
         "替换后这个文件的所属组将变为 nogroup（原为 root）。nogroup 组的成员只有其他用户的访问权限。"},
        {"the same, readable by everyone",
         memberOfUsers,
         {kNobody, kRootGroup},
         0644,
         kNoGroup,
         "替换后这个文件的所属组将变为 nogroup（原为 root）。"},
        {"root's set-group-ID file in a folder that gives its group",
         memberOfUsers,
         {kRoot, kRootGroup},
         02777,
         kRootGroup,
         "替换后这个文件将归你所有（原属 root）。这个文件的 setgid（设置组 ID）位不会保留。"},
        {"the user's own set-group-ID file of a group they left",
         memberOfUsers,
         {kNobody, kRootGroup},
         02755,
         kNoGroup,
         "替换后这个文件的所属组将变为 nogroup（原为 root）。这个文件的 setgid（设置组 ID）位不会保留。"},
    }};
    for (const Case& c : cases) {
        const ReplacedOwnership replaced{c.owner,
                                         c.owner.user == kRoot ? "root" : "nobody",
                                         nameOf(c.owner.group),
                                         c.newGroup,
                                         nameOf(c.newGroup),
                                         files::FileAccess{c.mode, std::nullopt}};
        const auto note = replacedOwnerNote(replaced, c.who);
        if (c.note)
            EXPECT_EQ(note, c.note) << c.name;
        else
            EXPECT_EQ(note, std::nullopt) << c.name;
    }
    // Access that could not be read is not handed on: the new file is left to its owner alone.
    const ReplacedOwnership unread{{kNobody, kNoGroup}, "nobody", "nogroup", kNoGroup, "nogroup", std::nullopt};
    EXPECT_EQ(replacedOwnerNote(unread, memberOfUsers), "替换后这个文件只有所有者能读写，原有的访问权限无法保留。");
}

}  // namespace
}  // namespace tavix
