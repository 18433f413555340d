// Reads a package's meta.json into a RecordingMeta.
// Thread: any; blocks while it reads the file.
#pragma once

#include "model/RecordingMeta.h"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>

namespace tavix {

// A recorder's meta.json holds a few hundred bytes; a file many times that size is not one, and is
// refused rather than held in memory.
inline constexpr size_t kMaxMetaFileBytes = size_t(1) << 20;

// The error is the user-facing description (Chinese) with the technical cause appended (also: not a
// regular file, larger than kMaxMetaFileBytes); nothing is logged here.
std::expected<RecordingMeta, std::string> readRecordingMetaFile(const std::filesystem::path& package);

}  // namespace tavix
