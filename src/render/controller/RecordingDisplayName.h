// The label of a recording package in the editor's recordings menu. Pure; any thread.
#pragma once

#include <filesystem>
#include <string>

namespace tavix {

// The folder's name without its extension. A name that is a start time as the library names packages
// ("yyyyMMdd-HHmmss") is shown as "MM-dd HH:mm:ss"; any other name (one the user gave it) as it is.
std::string recordingDisplayName(const std::filesystem::path& package);

}  // namespace tavix
