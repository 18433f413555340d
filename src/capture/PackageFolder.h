// Makes the folder of a new recording package in the library.
// Thread: main thread (the library is a main-thread object).
#pragma once

#include "base/files/FolderLock.h"
#include "model/library/RecordingLibrary.h"

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace tavix {

// How many later seconds are tried when the start's name is taken: one per recording started within
// the same minute, far more than anyone can start by hand.
inline constexpr int kPackageNameAttempts = 60;

// How long a new package waits for a reader's look at it (a shared lock of a moment) to let its own lock in.
inline constexpr std::chrono::milliseconds kReaderLookWait{2000};

// Makes the library root when missing, then a new, empty package folder named by `start`
// (newPackageURL), and locks it at once into `lock`, held from the folder's first moment (none only on a
// file system that takes no locks, logged; `lock` is left alone when no folder is made). The folder is always new: when
// the name is taken, the names of the next seconds are tried, so that no two recordings share a package. The error is
// the user's text.
std::expected<std::filesystem::path, std::string> makePackageFolder(RecordingLibrary& library,
                                                                    std::chrono::system_clock::time_point start,
                                                                    std::optional<files::FolderLock>& lock);

}  // namespace tavix
