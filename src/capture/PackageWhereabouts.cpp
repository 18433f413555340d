#include "capture/PackageWhereabouts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace tavix {
namespace {

// What the kernel appends to the name of a folder that was removed while open.
constexpr std::string_view kDeletedMark = " (deleted)";

}  // namespace

PackageWhereabouts locatePackage(int folderFd, const std::filesystem::path& lastSeen) {
    struct stat folder {};
    if (::fstat(folderFd, &folder) != 0 || folder.st_nlink == 0) return {PackageWhereabouts::Kind::gone, lastSeen};
    // Still at its place (by whatever path: the library may lie behind a symbolic link).
    struct stat there {};
    if (::stat(lastSeen.c_str(), &there) == 0 && there.st_dev == folder.st_dev && there.st_ino == folder.st_ino)
        return {PackageWhereabouts::Kind::there, lastSeen};
    const std::string link = "/proc/self/fd/" + std::to_string(folderFd);
    std::string target(4096, '\0');
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    if (length <= 0 || size_t(length) >= target.size()) return {PackageWhereabouts::Kind::moved, {}};
    target.resize(size_t(length));
    if (target.ends_with(kDeletedMark)) return {PackageWhereabouts::Kind::gone, lastSeen};
    return {PackageWhereabouts::Kind::moved, std::filesystem::path(target)};
}

}  // namespace tavix
