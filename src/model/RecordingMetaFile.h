// Reads a package's meta.json into a RecordingMeta.
// Thread: any; blocks while it reads the file.
#pragma once

#include "model/RecordingMeta.h"

#include <expected>
#include <filesystem>
#include <string>

namespace tavix {

// The error is the user-facing description (Chinese) with the technical cause appended; nothing is
// logged here.
std::expected<RecordingMeta, std::string> readRecordingMetaFile(const std::filesystem::path& package);

}  // namespace tavix
