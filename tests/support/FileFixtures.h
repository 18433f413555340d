// Reading what the code under test left in a folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tavix::testing {

// The file's bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& file);

// The names of the hidden ".tavix-*" temporary files in the folder, which a finished or failed export
// must not leave behind.
std::vector<std::string> leftoverTemporaries(const std::filesystem::path& folder);

}  // namespace tavix::testing
