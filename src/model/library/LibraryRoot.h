// Where the recording library lives by default: the XDG Videos folder of the user's real home + "Tavix".
// Thread: any.
#pragma once

#include <filesystem>
#include <optional>

namespace tavix {

// What the default root is made from, gathered from the system by defaultLibraryRoot().
struct DefaultRootSources {
    std::optional<std::filesystem::path> userDatabaseHome;  // files::userDatabaseHome()
    std::filesystem::path environmentHome;                  // $HOME, what the XDG folders are relative to
    std::optional<std::filesystem::path> xdgVideos;         // QStandardPaths::MoviesLocation
    std::filesystem::path temporary;                        // the user's temporary folder
};

// The real home's Videos folder (the XDG Videos folder moved from $HOME to the user database's home)
// unless that home is missing or inside an application container; then the XDG Videos folder as it
// stands; then the temporary folder. "Tavix" is appended to the chosen folder.
std::filesystem::path defaultRootFrom(const DefaultRootSources& sources);

std::filesystem::path defaultLibraryRoot();

// The same folder written one way: absolute, without "." or ".." and without a trailing separator.
std::filesystem::path standardizedFolder(const std::filesystem::path& folder);

}  // namespace tavix
