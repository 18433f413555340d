// The disk space a folder tree takes.
// Thread: any; blocks while it walks the tree.
#pragma once

#include <cstdint>
#include <filesystem>

namespace tavix::files {

// Sum of the allocated sizes of everything below `folder`, hidden entries included. Symbolic links
// are never followed: a link counts its own size, and a folder that is itself a link counts 0.
// Unreadable parts count 0.
int64_t allocatedTreeSize(const std::filesystem::path& folder);

}  // namespace tavix::files
