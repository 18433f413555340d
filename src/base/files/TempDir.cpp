/*
 * Picks the per-user temporary folder: $TMPDIR when it names a folder, otherwise /tmp/tavix-<uid>,
 * which ensurePrivateFolder creates and vets.
 */
#include "base/files/TempDir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tavix::files {

std::expected<std::filesystem::path, std::string> userTemporaryFolder() {
    // An empty TMPDIR counts as unset; the folder it names skips the ownership and mode checks
    // below.
    if (const char* fromEnvironment = std::getenv("TMPDIR"); fromEnvironment && *fromEnvironment) {
        std::error_code error;
        if (std::filesystem::is_directory(fromEnvironment, error)) return std::filesystem::path(fromEnvironment);
    }
    return ensurePrivateFolder("/tmp/tavix-" + std::to_string(getuid()));
}

std::expected<std::filesystem::path, std::string> ensurePrivateFolder(const std::filesystem::path& folder) {
    // EEXIST passes so a folder left by an earlier run is reused; lstat then checks the entry
    // itself, so a link in its place fails.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return std::unexpected("cannot create " + folder.string() + ": " + std::strerror(errno));
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0)
        return std::unexpected("cannot inspect " + folder.string() + ": " + std::strerror(errno));
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 077) != 0)
        return std::unexpected(folder.string() + " is not a private folder of this user");
    return folder;
}

}  // namespace tavix::files
