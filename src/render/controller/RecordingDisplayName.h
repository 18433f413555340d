// The label of a recording package in the editor's recordings menu. Pure; any thread.
#pragma once

#include <filesystem>
#include <string>

namespace tavix {

// The folder's name without its extension; a name of 15 or more user-perceived characters is read as
// "yyyyMMdd…HHmmss" and shown as "MM-dd HH:mm:ss" from its first 8 and last 6 characters (no date
// parsing: any long name is cut the same way).
std::string recordingDisplayName(const std::filesystem::path& package);

}  // namespace tavix
