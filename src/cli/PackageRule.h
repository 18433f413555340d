// Which recording package a command works on: "--package <path>" when given, else the newest
// package of the recording library.
// Thread: main thread (reads the user settings and lists the library folder).
#pragma once

#include "cli/CommandArguments.h"

#include <filesystem>
#include <optional>

namespace tavix::cli {

// The argument after "--package" taken unchanged (relative to the working directory, no "~"
// expansion, existence not checked); else the first of the library root's packages, newest first;
// none when the library holds none.
std::optional<std::filesystem::path> resolvePackage(const Arguments& args, const std::filesystem::path& libraryRoot);

}  // namespace tavix::cli
