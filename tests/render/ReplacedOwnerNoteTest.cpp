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
        {"a user given the right to change owners", givenTheRight, {kRoot, kUsers}, kNoGroup, nullptr},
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

}  // namespace
}  // namespace tavix
