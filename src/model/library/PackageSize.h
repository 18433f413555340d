// The disk space a package folder takes.
// Thread: any; blocks while it walks the folder.
#pragma once

#include <cstdint>
#include <filesystem>

namespace tavix {

// Sum of the allocated sizes of everything below `folder`, hidden entries included. Symbolic links
// are never followed: a link counts its own size, and a folder that is itself a link counts 0.
// Unreadable parts count 0.
int64_t allocatedPackageSize(const std::filesystem::path& folder);

}  // namespace tavix
