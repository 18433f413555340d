// The user's home folder as the user database states it, whatever $HOME says (a sandbox or a tool may
// point $HOME elsewhere).
// Thread: any.
#pragma once

#include <filesystem>
#include <optional>

namespace tavix::files {

// The home of the user running the process (getpwuid_r of the real user id); nothing when the database
// has no record for the user or the record names no home.
std::optional<std::filesystem::path> userDatabaseHome();

}  // namespace tavix::files
