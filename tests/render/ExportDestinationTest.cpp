// Where an export may write, as far as the file's and its folder's permissions go, and what a replaced file
// hands on to the export that replaces it. The whole rule set (folders, devices, packages) is exercised through
// real exports in ExportRendererTest and the command line's tests.
#include "render/ExportDestination.h"

#include "support/FileFixtures.h"
#include "support/PackageFixture.h"
#include "support/ScratchFolder.h"
#include "support/UnprivilegedFileAccess.h"

#include <gtest/gtest.h>

#include <array>
#include <sys/stat.h>
#include <unistd.h>

namespace tavix {
namespace {

namespace fs = std::filesystem;
using fs::perms;
using testing::ScratchFolder;

perms permissionsOf(const fs::path& file) { return fs::status(file).permissions() & perms::all; }

class ExportDestinationTest : public ::testing::Test {
protected:
    ExportDestinationTest() {
        // The way in is open to every user; what each case locks is its own.
        fs::permissions(folder.path(), perms::all);
        fs::create_directory(package);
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

    // One who may write a read-only file (the superuser) replaces it, and it stays read-only.
    if (::geteuid() != 0) return;
    ASSERT_TRUE(moveOverDestination(folder / "finished", folder / "out.mp4"));
    EXPECT_EQ(testing::readFile(folder / "out.mp4"), "the new export");
    EXPECT_EQ(permissionsOf(folder / "out.mp4"), readOnly);
}

}  // namespace
}  // namespace tavix
