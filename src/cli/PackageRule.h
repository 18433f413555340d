// Which recording package a command works on: "--package <path>" when given, else the newest
// package of the recording library that is not being recorded (for the camera sync diagnostic: the
// newest such with a camera.mov).
// Thread: main thread (reads the user settings and lists the library folder).
#pragma once

#include "cli/CommandArguments.h"

#include <filesystem>
#include <optional>

namespace tavix::cli {

// The argument after "--package" taken unchanged (relative to the working directory, no "~"
// expansion, existence not checked); else the first of the library root's packages, newest first, that
// no recording is writing into; none when the library holds none.
std::optional<std::filesystem::path> resolvePackage(const Arguments& args, const std::filesystem::path& libraryRoot);

// The same "--package" rule (the folder is used even without a camera.mov); else the newest of the
// library root's packages that holds a camera.mov; none when no package has one.
std::optional<std::filesystem::path> resolvePackageWithCamera(const Arguments& args,
                                                              const std::filesystem::path& libraryRoot);

}  // namespace tavix::cli
