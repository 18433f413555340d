// Where a recording's package folder is now. The recorder holds the folder open from its first moment, so it
// finds the folder wherever it has been moved or renamed on its disk, and knows when it is really gone (deleted,
// or moved to another disk, which copies it and deletes it here).
// Thread: any; a few system calls on the folder's descriptor (and /proc/self/fd to name its place).
#pragma once

#include <filesystem>

namespace tavix {

struct PackageWhereabouts {
    enum class Kind { there, moved, gone };
    Kind kind = Kind::there;
    // there: where it was last seen; moved: where it is now (empty when the system does not say: no /proc);
    // gone: where it was last seen.
    std::filesystem::path path;
    bool operator==(const PackageWhereabouts&) const = default;
};

// folderFd: the package folder, open; lastSeen: where it was made, or last found.
PackageWhereabouts locatePackage(int folderFd, const std::filesystem::path& lastSeen);

}  // namespace tavix
