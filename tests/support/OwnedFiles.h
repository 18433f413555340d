// Files of a given owner, group and mode, for the tests of what replacing a file hands on.
// Thread: the test's main thread. Giving a file to another user needs the superuser.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string_view>
#include <sys/types.h>

namespace tavix::testing {

struct Ownership {
    uid_t user = 0;
    gid_t group = 0;
    mode_t mode = 0;  // the permission bits with set-user-ID, set-group-ID and sticky
    bool operator==(const Ownership&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Ownership& ownership);  // "65534:100 0660"

// The file's (links followed); user and group -1 when it is not there.
Ownership ownershipOf(const std::filesystem::path& file);

// Writes `bytes` into `file` and gives it the ownership (a failure fails the test).
void writeOwnedFile(const std::filesystem::path& file, const Ownership& ownership,
                    std::string_view bytes = "the earlier export");

}  // namespace tavix::testing
