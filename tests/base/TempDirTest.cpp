/*
 * Tests how the per-user temporary folder is chosen and how private folders are made.
 * TmpdirOverride swaps TMPDIR for one scope and puts back the earlier value, or its absence, when
 * destroyed. modeOf reads permission bits with lstat, so a link is judged by itself. Without a
 * usable TMPDIR, the expected folder is /tmp/tavix- followed by the user id, with mode 0700.
 */
#include "base/files/TempDir.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tavix::files {
namespace {

using tavix::testing::ScratchFolder;

// Sets TMPDIR (or removes it) for one scope.
class TmpdirOverride {
public:
    explicit TmpdirOverride(const char* value) {
        // The old value is saved before the change so the destructor can restore it; previous_
        // stays empty when TMPDIR was unset, and the destructor then unsets it again.
        if (const char* old = std::getenv("TMPDIR")) previous_ = old;
        value ? ::setenv("TMPDIR", value, 1) : ::unsetenv("TMPDIR");
    }
    ~TmpdirOverride() { previous_ ? ::setenv("TMPDIR", previous_->c_str(), 1) : ::unsetenv("TMPDIR"); }

private:
    std::optional<std::string> previous_;
};

mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type bits,
    // so results compare directly with 0700 or 0755.
    return info.st_mode & 07777;
}

TEST(TempDirTest, TmpdirIsHonouredWhenItIsAFolder) {
    ScratchFolder folder;
    {
        TmpdirOverride tmpdir(folder.path().c_str());
        EXPECT_EQ(userTemporaryFolder(), folder.path());
    }
    const std::string perUser = "/tmp/tavix-" + std::to_string(getuid());
    // A null pointer unsets TMPDIR, the empty string sets it empty, and the third names a missing
    // path; each must give the same per-user folder.
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "/nonexistent/tavix"}) {
        TmpdirOverride tmpdir(unusable);
        const auto result = userTemporaryFolder();
        ASSERT_TRUE(result) << result.error();
        EXPECT_EQ(*result, perUser);
        EXPECT_EQ(modeOf(*result), 0700u);
    }
}

TEST(TempDirTest, PrivateFolderIsCreatedClosedAndChecked) {
    ScratchFolder folder;
    const auto fresh = ensurePrivateFolder(folder / "private");
    ASSERT_TRUE(fresh) << fresh.error();
    EXPECT_EQ(modeOf(*fresh), 0700u);
    EXPECT_TRUE(ensurePrivateFolder(folder / "private")) << "an existing private folder is fine";

    std::filesystem::create_directory(folder / "open");
    ::chmod((folder / "open").c_str(), 0755);
    // The link points at a real 0700 folder, so its refusal shows that links are rejected as links
    // and not judged by their target.
    std::filesystem::create_directory_symlink(folder / "private", folder / "link");
    std::ofstream(folder / "file") << "x";
    for (const char* name : {"open", "link", "file"}) {
        const auto refused = ensurePrivateFolder(folder / name);
        ASSERT_FALSE(refused) << name;
        EXPECT_NE(refused.error().find(name), std::string::npos) << refused.error();
    }
    EXPECT_EQ(modeOf(folder / "open"), 0755u) << "a refused folder is left as it was";
    EXPECT_FALSE(ensurePrivateFolder(folder / "missing" / "deeper"));
}

}  // namespace
}  // namespace tavix::files
