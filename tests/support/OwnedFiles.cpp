/*
 * Writes test files with a chosen owner, group and mode and reads those three back, printed as
 * "user:group 0mode" so that a failed comparison is readable.
 */
#include "support/OwnedFiles.h"

#include "support/PackageFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace tavix::testing {

std::ostream& operator<<(std::ostream& out, const Ownership& ownership) {
    // Saved and restored so that std::oct does not leak into later output; mode 0660 prints as
    // "0660".
    const auto flags = out.flags();
    out << ownership.user << ":" << ownership.group << " 0" << std::oct << ownership.mode;
    out.flags(flags);
    return out;
}

Ownership ownershipOf(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return {uid_t(-1), gid_t(-1), 0};
    return {info.st_uid, info.st_gid, mode_t(info.st_mode & 07777)};
}

void writeOwnedFile(const std::filesystem::path& file, const Ownership& ownership, std::string_view bytes) {
    writeFile(file, bytes);
    // chmod comes after chown because a chown may clear the set-user-ID and set-group-ID bits;
    // both checks are non-fatal and name the file.
    EXPECT_EQ(::chown(file.c_str(), ownership.user, ownership.group), 0) << file;
    EXPECT_EQ(::chmod(file.c_str(), ownership.mode), 0) << file;
}

}  // namespace tavix::testing
