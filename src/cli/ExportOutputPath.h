// The file "--export <path>" writes: a leading "~" (alone or before "/") becomes the user's home
// folder and "~name" that user's home, then a relative path is taken from the working directory.
// The extension does not choose the format.
// Thread: any (reads the environment and the user database).
#pragma once

#include <filesystem>
#include <string>

namespace tavix::cli {

std::filesystem::path exportOutputPath(const std::string& text);

}  // namespace tavix::cli
