// Makes the folder of a new recording package in the library.
// Thread: main thread (the library is a main-thread object).
#pragma once

#include "model/library/RecordingLibrary.h"

#include <chrono>
#include <expected>
#include <filesystem>
#include <string>

namespace tavix {

// How many later seconds are tried when the start's name is taken: one per recording started within
// the same minute, far more than anyone can start by hand.
inline constexpr int kPackageNameAttempts = 60;

// Makes the library root when missing, then a new, empty package folder named by `start`
// (newPackageURL). The folder is always new: when the name is taken, the names of the next seconds
// are tried, so that no two recordings share a package. The error is the user's text.
std::expected<std::filesystem::path, std::string> makePackageFolder(RecordingLibrary& library,
                                                                    std::chrono::system_clock::time_point start);

}  // namespace tavix
