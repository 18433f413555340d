/*
 * Reads the home folder from the user database record of the real user id, ignoring $HOME.
 */
#include "base/files/UserHome.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace tavix::files {

std::optional<std::filesystem::path> userDatabaseHome() {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // Without a suggested limit, 16384 bytes are used for the record's strings.
    std::vector<char> buffer(suggested > 0 ? size_t(suggested) : 16384);
    passwd record{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &record, buffer.data(), buffer.size(), &found) != 0 || !found) return std::nullopt;
    if (!found->pw_dir || !*found->pw_dir) return std::nullopt;
    return std::filesystem::path(found->pw_dir);
}

}  // namespace tavix::files
